// The form sends and receives: every form test binary needs the tone buffers and the
// analysis tables.
#include <gtest/gtest.h>

#include "send/ToneTable.h"
#include "shell/Settings.h"

namespace {

class FormToneEnvironment : public ::testing::Environment {
  public:
    void SetUp() override
    {
        sorvel::ComputeAnalysisTables();
        ASSERT_EQ(sorvel::BuildToneTable().failures, 0);
    }
};

const auto* const g_formToneEnvironment = ::testing::AddGlobalTestEnvironment(new FormToneEnvironment);

} // namespace
