// SPDX-License-Identifier: GPL-3.0-or-later
#include "AheadSource.h"

namespace sorvel::tools {

namespace {
// Fits a source of samples to ReadAhead, which counts bytes: sizes are converted on the way in and
// out, and results of zero or below pass unchanged.
constexpr std::size_t kPieceSamples = 1 << 18;
} // namespace

AheadSource::AheadSource(std::unique_ptr<SampleSource>& source)
{
    // Refers to the source itself, not the caller's pointer, so it stays valid after the move
    // below.
    SampleSource& from = *source;
    m_ahead = std::make_unique<ReadAhead>(
        [&from](uint8_t* out, std::size_t max) {
            const long got = from.Read(reinterpret_cast<int16_t*>(out), max / sizeof(int16_t));
            return got <= 0 ? got : got * static_cast<long>(sizeof(int16_t));
        },
        sizeof(int16_t), kPieceSamples);
    m_source = std::move(source);
}

AheadSource::~AheadSource()
{
    // Goes before m_source, which its callback reads from.
    m_ahead.reset();
}

long AheadSource::Read(int16_t* out, std::size_t max)
{
    const long got = m_ahead->Read(reinterpret_cast<uint8_t*>(out), max * sizeof(int16_t));
    return got <= 0 ? got : got / static_cast<long>(sizeof(int16_t));
}

} // namespace sorvel::tools
