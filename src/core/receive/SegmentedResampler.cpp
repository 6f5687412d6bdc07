/*
 * Resamples a long stream in segments of about 30 seconds, on several threads when allowed. Push
 * gathers input until a segment and the margin after it are there, then Start hands that buffer to
 * ResampleSegment and keeps the overlap for the next one. Each job drops the output of its leading
 * margin, and Collect appends the results in input order. Open comes first, and Finish sends the
 * remainder and waits for every job.
 */
#include "receive/SegmentedResampler.h"

#include <algorithm>
#include <numeric>

#include "receive/AnalysisConversion.h"
#include "receive/Resampler.h"

namespace sorvel {

namespace {

constexpr double kSegmentSeconds = 30;
constexpr double kMarginSeconds = 0.05; // far beyond the filter's reach on either side
constexpr std::size_t kOutputSlack = 4096;

// The segment's output samples from the first one of its own frames on, take of them.
SegmentedResampler::Done ResampleSegment(uint32_t rate, std::vector<float> input, uint64_t skip,
                                         uint64_t take)
{
    Resampler resampler;
    std::string reason;
    std::vector<int16_t> out;
    out.reserve(static_cast<std::size_t>(skip + take) + kOutputSlack);
    if (resampler.Open(rate, reason)) {
        resampler.Push(input.data(), input.size(), out);
        resampler.Finish(out);
    }
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(skip, out.size())));
    out.resize(static_cast<std::size_t>(take), 0); // a short tail stays silent
    return {std::move(out), std::move(input)};
}

// At least one period even for 0, so a margin is never empty.
uint64_t RoundUpTo(uint64_t value, uint64_t period)
{
    return std::max<uint64_t>(1, (value + period - 1) / period) * period;
}

} // namespace

// A get that threw leaves an invalid future at the front, hence the check. Unlike get, wait does
// not rethrow, which a destructor could not let out.
SegmentedResampler::~SegmentedResampler()
{
    for (auto& job : m_jobs)
        if (job.valid())
            job.wait();
}

bool SegmentedResampler::Open(uint32_t inputRate, unsigned threads, std::string& reason)
{
    if (inputRate == 0) {
        reason = "the sample rate is 0 Hz";
        return false;
    }
    m_rate = inputRate;
    // Segment borders must fall on whole output samples. At 8000 Hz g is 25, so 320 frames give
    // exactly 441 samples; the segment is 240000 frames and the margin grows from 400 to 640.
    const uint64_t g = std::gcd(uint64_t{inputRate}, uint64_t{kSampleRate});
    m_period = inputRate / g;
    m_periodOut = kSampleRate / g;
    m_segment = RoundUpTo(static_cast<uint64_t>(kSegmentSeconds * inputRate), m_period);
    m_margin = RoundUpTo(static_cast<uint64_t>(kMarginSeconds * inputRate), m_period);
    m_threads = std::max(1u, threads);
    m_next = 0;
    m_inputStart = 0;
    m_input.clear();
    m_input.reserve(static_cast<std::size_t>(m_segment + m_margin));
    m_jobs.clear();
    return true;
}

uint64_t SegmentedResampler::OutputAt(uint64_t frame) const
{
    return frame / m_period * m_periodOut;
}

void SegmentedResampler::Collect(std::size_t keep, std::vector<int16_t>& out)
{
    while (m_jobs.size() > keep) {
        Done done = m_jobs.front().get();
        m_jobs.pop_front();
        out.insert(out.end(), done.samples.begin(), done.samples.end());
        m_spare.push_back(std::move(done.input));
    }
}

void SegmentedResampler::Start(uint64_t end, uint64_t take, std::vector<int16_t>& out)
{
    // The next segment begins with the margins around this one's end.
    const uint64_t nextStart = std::max(m_inputStart, end > m_margin ? end - m_margin : 0);
    // Copied before m_input is moved into the job, since both segments need the frames around the
    // border.
    std::vector<float> next;
    if (!m_spare.empty()) {
        next = std::move(m_spare.back());
        m_spare.pop_back();
    }
    next.reserve(static_cast<std::size_t>(m_segment + 2 * m_margin));
    next.assign(m_input.begin() +
                    static_cast<std::ptrdiff_t>(std::min<uint64_t>(nextStart - m_inputStart, m_input.size())),
                m_input.end());
    // At 8000 Hz the second segment starts at frame 239360, 640 before its own first, so 882
    // samples are skipped.
    const uint64_t skip = OutputAt(m_next) - OutputAt(m_inputStart);
    if (m_threads == 1) {
        Done done = ResampleSegment(m_rate, std::move(m_input), skip, take);
        out.insert(out.end(), done.samples.begin(), done.samples.end());
        m_spare.push_back(std::move(done.input));
    } else {
        // Leaves room for one more job, so at most m_threads run; this blocks on the oldest.
        Collect(m_threads - 1, out);
        m_jobs.push_back(
            std::async(std::launch::async, ResampleSegment, m_rate, std::move(m_input), skip, take));
    }
    m_input = std::move(next);
    m_inputStart = nextStart;
    m_next = end;
}

void SegmentedResampler::Push(const float* in, std::size_t n, std::vector<int16_t>& out)
{
    while (n > 0) {
        // A segment can start once the margin after it has arrived.
        const uint64_t end = m_next + m_segment;
        const uint64_t want = end + m_margin - m_inputStart;
        const auto k = static_cast<std::size_t>(std::min<uint64_t>(n, want - m_input.size()));
        m_input.insert(m_input.end(), in, in + k);
        in += k;
        n -= k;
        if (m_input.size() == want)
            Start(end, OutputAt(end) - OutputAt(m_next), out);
    }
}

void SegmentedResampler::Finish(std::vector<int16_t>& out)
{
    const uint64_t total = m_inputStart + m_input.size();
    const uint64_t lastOut = ResampledCount(total, m_rate);
    // Up to two segments can remain: at 8000 Hz, 240300 frames are too few for Push to start one,
    // and go as 240000 and 300.
    while (m_next < total) {
        const uint64_t end = std::min(m_next + m_segment, total);
        Start(end, (end == total ? lastOut : OutputAt(end)) - OutputAt(m_next), out);
    }
    Collect(0, out);
}

} // namespace sorvel
