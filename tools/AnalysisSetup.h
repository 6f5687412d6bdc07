// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The analysis settings decode applies to every pass it runs.

#include "DecodeOptions.h"
#include "receive/CAnalysisPass.h"
#include "shell/Settings.h"

namespace sorvel::tools {

// The pass's own copies of the mode, trigger and blank time.
void ConfigurePass(CAnalysisPass& pass, const DecodeOptions& options);

// The same three as the settings a streaming analysis takes.
Settings AnalysisSettings(const DecodeOptions& options);

} // namespace sorvel::tools
