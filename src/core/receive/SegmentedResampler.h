#pragma once
// Resamples a whole file to 11025 Hz in segments of about thirty seconds that may run on several
// threads at once. Each segment is resampled on its own with a margin of the neighbouring sound
// on both sides, so that its filter sees what a single pass would see, and the margins are cut
// off again. Segments start at whole periods of the rate ratio, so each starts exactly on an
// output sample. The result depends neither on the number of threads nor on how the input is
// handed in; it may differ from a single pass (Resampler) by a rounding step here and there.
// Output comes in order; at most threads + 1 segments are held at a time.

#include <cstdint>
#include <deque>
#include <future>
#include <string>
#include <vector>

namespace sorvel {

class SegmentedResampler {
  public:
    SegmentedResampler() = default;
    ~SegmentedResampler();
    SegmentedResampler(const SegmentedResampler&) = delete;
    SegmentedResampler& operator=(const SegmentedResampler&) = delete;

    // threads: segments resampled at once (1: all on the caller's thread). The whole input then
    // gives round(frames x 11025 / inputRate) samples.
    bool Open(uint32_t inputRate, unsigned threads, std::string& reason);

    // Takes n samples on the 16-bit scale; appends the samples of every finished segment to out.
    void Push(const float* in, std::size_t n, std::vector<int16_t>& out);
    // The end of the input: appends the rest.
    void Finish(std::vector<int16_t>& out);

    // A segment's samples, and its input buffer handed back for the next one.
    struct Done {
        std::vector<int16_t> samples;
        std::vector<float> input;
    };

  private:
    uint64_t OutputAt(uint64_t frame) const; // output samples before a frame that is a period multiple
    void Start(uint64_t end, uint64_t take, std::vector<int16_t>& out);
    void Collect(std::size_t keep, std::vector<int16_t>& out);

    uint32_t m_rate = 0;
    uint64_t m_period = 1;    // input frames of a whole number of output samples
    uint64_t m_periodOut = 1; // those output samples
    uint64_t m_segment = 0;   // input frames of a segment, a period multiple
    uint64_t m_margin = 0;    // input frames resampled on either side, a period multiple
    unsigned m_threads = 1;
    uint64_t m_next = 0;                     // first input frame of the segment being filled
    uint64_t m_inputStart = 0;               // input frame of m_input[0]: m_next less the margin
    std::vector<float> m_input;              // the input of the segment being filled, margins included
    std::vector<std::vector<float>> m_spare; // input buffers of finished segments, for reuse
    std::deque<std::future<Done>> m_jobs;
};

} // namespace sorvel
