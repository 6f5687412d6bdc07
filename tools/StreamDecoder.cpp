#include "tools/StreamDecoder.h"

namespace sorvel::tools {

StreamDecoder::StreamDecoder(const DecodeOptions& options, CodeCollector::Sink sink)
    : m_analysis(options, std::move(sink), true)
{
}

bool StreamDecoder::Run(SampleSource& source, std::string& error)
{
    for (;;) {
        // Samples land straight in the buffer beyond what has arrived, which only this thread
        // moves; a Finish meanwhile reads only what lies before.
        uint32_t room = 0;
        int16_t* at = nullptr;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_bFinished)
                return true;
            at = m_analysis.Room(room, error);
            if (!at) {
                FinishLocked();
                return false;
            }
        }
        const long got = source.Read(at, room);
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_bFinished)
            return true;
        if (got <= 0) {
            if (got < 0)
                error = source.Error();
            FinishLocked();
            return got == 0;
        }
        m_analysis.Arrived(static_cast<uint32_t>(got));
    }
}

void StreamDecoder::Finish()
{
    std::lock_guard<std::mutex> hold(m_lock);
    FinishLocked();
}

void StreamDecoder::FinishLocked()
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    m_analysis.End();
}

} // namespace sorvel::tools
