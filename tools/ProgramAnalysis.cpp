// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramAnalysis.h"

#include "AnalysisSetup.h"

namespace sorvel::tools {

// Wires the analysis together: collector and tables are declared before the stream, so both exist
// when it receives them.
ProgramAnalysis::ProgramAnalysis(const DecodeOptions& options, CodeCollector::Sink sink)
    : m_collector(options.minLength, std::move(sink)), m_stream(m_tables, AnalysisSettings(options), m_collector)
{
}

} // namespace sorvel::tools
