// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the stream decoder's WAV header reader and then to the conversion
// of the samples behind it, as `sorvel-dtmf decode -` reads a pipe, in pieces that line up
// with nothing, for either detector. Besides crashes and sanitizer reports it checks that the
// conversion never gives more samples than the bytes could hold, and floats only within full
// scale.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PcmFloat.h"
#include "StreamWaveHeader.h"
#include "fuzz/MemFile.h"
#include "receive/AnalysisConverter.h"

using sorvel::fuzz::Check;

namespace {

// The bytes in pieces of 1 to 61 bytes, as a pipe may hand them over.
class PipeBytes : public sorvel::tools::ByteInput {
  public:
    PipeBytes(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    long ReadSome(void* out, std::size_t n) override
    {
        const std::size_t k = std::min({n, m_size - m_at, std::size_t{1} + m_at % 61});
        if (k != 0)
            std::memcpy(out, m_data + m_at, k);
        m_at += k;
        return static_cast<long>(k);
    }
    std::size_t Left() const { return m_size - m_at; }

  private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PipeBytes in(data, size);
    sorvel::tools::StreamWaveHeader header;
    std::string reason;
    if (!sorvel::tools::ReadStreamWaveHeader(in, header, reason)) {
        Check(!reason.empty());
        return 0;
    }
    Check(header.format.wFormatTag == sorvel::kFormatPcm && header.format.nChannels != 0);
    sorvel::AnalysisConversion plan;
    if (!sorvel::PlanAnalysisConversion(header.format, 0, plan, reason))
        return 0;
    sorvel::AnalysisConverter converter;
    Check(converter.Start(plan, false, reason));

    std::vector<uint8_t> bytes(std::min<std::size_t>(in.Left(), header.dataBytes.value_or(UINT32_MAX)));
    Check(in.ReadFull(bytes.data(), bytes.size()) == static_cast<long>(bytes.size()));
    std::vector<int16_t> out;
    const uint32_t frames = static_cast<uint32_t>(bytes.size() / plan.frameBytes);
    for (uint32_t at = 0; at < frames;) {
        const uint32_t n = std::min<uint32_t>(frames - at, 1 + at % 997);
        converter.Convert(bytes.data() + std::size_t{at} * plan.frameBytes, n, out);
        at += n;
    }
    converter.Finish(out);
    // Every n-th frame, or about rate / 11025 of them, plus what the filter's tail rounds to.
    const double most = plan.resample ? frames * 11025.0 / plan.rate + 64 : frames / plan.step + 1.0;
    Check(out.size() <= most);

    std::vector<float> values(std::size_t{frames} * (plan.frameBytes / plan.sampleBytes));
    sorvel::tools::PcmToFloat(bytes.data(), plan.sampleBytes, values.size(), values.data());
    for (const float v : values)
        Check(v >= -1.0f && v <= 1.0f);
    return 0;
}
