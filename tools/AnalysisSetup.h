#pragma once
// The analysis settings decode applies to every pass it runs.

#include "receive/CAnalysisPass.h"
#include "tools/DecodeOptions.h"

namespace sorvel::tools {

// The process-wide tables the detector reads. Called once, before any pass runs on any
// thread; afterwards the tables are only read.
void PrepareAnalysisTables(const DecodeOptions& options);

// The pass's own copies of the mode, trigger and blank time.
void ConfigurePass(CAnalysisPass& pass, const DecodeOptions& options);

} // namespace sorvel::tools
