// SPDX-License-Identifier: GPL-3.0-or-later
// Every engine test binary needs the tone buffers.
#include <gtest/gtest.h>

#include "send/ToneTable.h"

namespace {

class ToneEnvironment : public ::testing::Environment {
  public:
    void SetUp() override
    {
        ASSERT_EQ(sorvel::BuildToneTable().failures, 0);
    }
};

const auto* const g_toneEnvironment = ::testing::AddGlobalTestEnvironment(new ToneEnvironment);

} // namespace
