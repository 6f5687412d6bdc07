// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive/Resampler.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

#include "shell/Settings.h"

namespace sorvel {

namespace {

// Chosen from measurements of the DTMF band against speed (bench/resampler_quality.sh).
constexpr unsigned long kQualityRecipe = SOXR_LQ;
constexpr std::size_t kInputPiece = 8192;  // input samples handed to soxr at once
constexpr std::size_t kOutputSlack = 1024; // output room beyond the ratio, for the filter's tail

int16_t ToSample(float v)
{
    // Rounded half to even, as nearbyint rounds, without a call per sample: once clipped, the
    // value plus 1.5 x 2^23 keeps no fraction bits.
    constexpr float kRoundingShift = 12582912.0f;
    if (std::isnan(v))
        return 0;
    const float clipped = std::clamp(v, -32768.0f, 32767.0f);
    return static_cast<int16_t>((clipped + kRoundingShift) - kRoundingShift);
}

} // namespace

Resampler::~Resampler()
{
    soxr_delete(m_soxr);
}

bool Resampler::Open(uint32_t inputRate, std::optional<uint64_t> length, std::string& reason)
{
    soxr_delete(m_soxr);
    m_soxr = nullptr;
    m_length = length;
    m_emitted = 0;
    m_ratio = double{kSampleRate} / inputRate;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(kQualityRecipe, 0);
    // One thread: decode runs several files in parallel itself.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    m_soxr = soxr_create(inputRate, kSampleRate, 1, &error, &io, &quality, &runtime);
    if (!m_soxr || error) {
        reason = std::string("the resampler cannot be set up: ") + (error ? error : "unknown error");
        soxr_delete(m_soxr);
        m_soxr = nullptr;
        return false;
    }
    m_out.resize(static_cast<std::size_t>(std::ceil(kInputPiece * m_ratio)) + kOutputSlack);
    return true;
}

void Resampler::Emit(std::size_t n, std::vector<int16_t>& out)
{
    if (m_length)
        n = static_cast<std::size_t>(std::min<uint64_t>(n, *m_length - m_emitted));
    const std::size_t at = out.size();
    out.resize(at + n);
    int16_t* o = out.data() + at;
    for (std::size_t i = 0; i < n; ++i)
        o[i] = ToSample(m_out[i]);
    m_emitted += n;
}

void Resampler::Drain(const float* in, std::size_t n, std::vector<int16_t>& out)
{
    // in null: the end of the input; soxr then gives its tail over as many calls as it needs.
    for (;;) {
        std::size_t used = 0;
        std::size_t done = 0;
        if (soxr_process(m_soxr, in, n, &used, m_out.data(), m_out.size(), &done) != nullptr)
            return;
        Emit(done, out);
        if (in) {
            in += used;
            n -= used;
            if (n == 0 && done < m_out.size())
                return;
        } else if (done == 0) {
            return;
        }
    }
}

void Resampler::Push(const float* in, std::size_t n, std::vector<int16_t>& out)
{
    if (!m_soxr)
        return;
    while (n > 0) {
        const std::size_t piece = std::min(n, kInputPiece);
        Drain(in, piece, out);
        in += piece;
        n -= piece;
    }
}

void Resampler::Finish(std::vector<int16_t>& out)
{
    if (!m_soxr)
        return;
    Drain(nullptr, 0, out);
    if (m_length)
        out.insert(out.end(), static_cast<std::size_t>(*m_length - m_emitted), 0);
    m_emitted = m_length.value_or(m_emitted);
}

} // namespace sorvel
