// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/monitor/MonitorData.h"

#include <algorithm>

#include "windows/monitor/MonitorGeometry.h"

namespace sorvel::gui {

namespace {

// Keeps the newest block in one buffer of 16-bit values, the waveform first and the levels behind
// it, and lets the mode decide which of the two is copied. ShowWaveform sizes the buffer, so a
// non-empty block has to come through it before ShowSpectrum stores anything. m_bSpectrumValid
// tells whether the levels may be drawn.
constexpr int kMaxCount = 32767; // the count is a 16-bit value

int16_t TruncatedSample(double v)
{
    // The negated test is also true for NaN, which then fails v < 0 and becomes 0, while -40000
    // becomes -32768. Both ends are caught before the cast, which is undefined for a double
    // outside the target's range.
    if (!(v > -32768.0)) // also NaN
        return v < 0 ? int16_t{-32768} : int16_t{0};
    if (v >= 32767.0)
        return 32767;
    return static_cast<int16_t>(v);
}

} // namespace

void MonitorData::ShowWaveform(const double* samples, int count)
{
    count = std::clamp(count, 0, kMaxCount);
    if (m_buffer.empty() || count != m_n) {
        m_buffer.assign(static_cast<std::size_t>(count + count / 2), 0);
        m_n = count;
        m_bSpectrumValid = false;
    }
    if (m_nMode == MonitorMode::kSpectrum)
        return;
    for (int i = 0; i < count; ++i)
        m_buffer[static_cast<std::size_t>(i)] = TruncatedSample(samples[i]);
}

void MonitorData::ShowSpectrum(const int16_t* levels, int firstBin, int endBin)
{
    if (m_n == 0)
        return;
    if (m_nMode == MonitorMode::kWaveform) {
        m_bSpectrumValid = false;
        return;
    }
    const int bins = m_n / 2;
    std::copy(levels, levels + bins, m_buffer.begin() + m_n);
    // The band is drawn from the held levels, so it may not reach past them.
    m_nFirstBin = std::clamp(firstBin, 0, bins);
    // The clamped first bin is the lower limit, so an inverted band becomes an empty one: with 512
    // bins, 600 .. 700 ends as 512 .. 512.
    m_nEndBin = std::clamp(endBin, m_nFirstBin, bins);
    m_bSpectrumValid = true;
}

void MonitorData::ZoomIn()
{
    if (ShowsWaveform() && m_dWaveRange > kWaveMinRange)
        m_dWaveRange /= 2;
    if (ShowsSpectrum() && m_dSpectrumRange > kSpectrumMinRange)
        m_dSpectrumRange /= 2;
}

void MonitorData::ZoomOut()
{
    // One halving of 32767 gives 16383.5, which is past the limit and so returns to exactly 32767.
    const auto doubled = [](double range) { return range < kDoublingLimit ? range * 2 : kFullRange; };
    if (ShowsWaveform())
        m_dWaveRange = doubled(m_dWaveRange);
    if (ShowsSpectrum())
        m_dSpectrumRange = doubled(m_dSpectrumRange);
}

void MonitorData::StepMode()
{
    m_nMode = static_cast<MonitorMode>((static_cast<int>(m_nMode) + 1) % 3);
}

void MonitorData::ResetForOpening()
{
    m_bSpectrumValid = false;
    m_nMode = MonitorMode::kWaveform;
}

void MonitorData::Release()
{
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_n = 0;
    m_bSpectrumValid = false;
}

double MonitorData::WaveScale() const
{
    return -monitor::kWaveHalfHeight / m_dWaveRange;
}

double MonitorData::SpectrumScale() const
{
    return -monitor::kSpectrumHeight / m_dSpectrumRange;
}

} // namespace sorvel::gui
