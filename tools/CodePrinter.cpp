/*
 * Writes each sufficiently long code to the output as the pass reports it, reading its time from
 * the watched pass instead of the time argument.
 */
#include "tools/CodePrinter.h"

#include "shell/Settings.h"

namespace sorvel::tools {

CodePrinter::CodePrinter(std::FILE* out, std::size_t minLength, bool times)
    : m_out(out), m_minLength(minLength), m_bTimes(times)
{
}

void CodePrinter::RegisterReceivedCode(const std::string& code, int64_t)
{
    if (code.empty() || code.size() < m_minLength)
        return;
    // Samples over the rate give seconds; without a watched pass the line has no time column.
    if (m_bTimes && m_pass)
        std::fprintf(m_out, "%.3f\t", m_pass->m_lCodeMark / static_cast<double>(kSampleRate));
    std::fwrite(code.data(), 1, code.size(), m_out);
    std::fputc('\n', m_out);
}

} // namespace sorvel::tools
