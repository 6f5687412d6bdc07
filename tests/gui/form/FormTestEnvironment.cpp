// SPDX-License-Identifier: GPL-3.0-or-later
// The form sends: every form test binary needs the tone buffers.
#include <gtest/gtest.h>

#include "send/ToneTable.h"

namespace {

class FormToneEnvironment : public ::testing::Environment {
  public:
    void SetUp() override
    {
        ASSERT_EQ(sorvel::BuildToneTable().failures, 0);
    }
};

const auto* const g_formToneEnvironment = ::testing::AddGlobalTestEnvironment(new FormToneEnvironment);

} // namespace
