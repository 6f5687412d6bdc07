// SPDX-License-Identifier: GPL-3.0-or-later
#include "CodeCollector.h"

namespace sorvel::tools {

CodeCollector::CodeCollector(std::size_t minLength, Sink sink)
    : m_minLength(minLength), m_sink(std::move(sink))
{
}

int64_t CodeCollector::CalendarTime()
{
    // Until SetPosition is called the time is 0. The sample position set here as calendar time
    // comes back as timeCode in RegisterReceivedCode.
    return m_position ? static_cast<int64_t>(m_position()) : 0;
}

void CodeCollector::CodeFound(const std::string& code, uint64_t onset)
{
    RegisterReceivedCode(code, static_cast<int64_t>(onset));
}

void CodeCollector::RegisterReceivedCode(const std::string& code, int64_t timeCode)
{
    // The separate empty test matters for a minimum of 0, which alone would let an empty code
    // through.
    if (code.empty() || code.size() < m_minLength)
        return;
    FoundCode found;
    found.onset = static_cast<uint64_t>(timeCode);
    found.code = code;
    m_sink(found);
}

} // namespace sorvel::tools
