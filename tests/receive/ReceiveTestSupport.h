// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test signals made independently of the program's tone synthesiser, and a host that
// records what the detector and the analysis pass tell it.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "receive/AnalysisHost.h"

namespace sorvel::test {

struct Sine {
    double freq; // Hz at 11025 samples per second
    double amplitude;
};

// Sum of sines starting at phase 0, rounded to the nearest sample value.
inline void AddTones(std::vector<int16_t>& out, std::initializer_list<Sine> sines, uint32_t count)
{
    constexpr double kTwoPi = 6.283185307179586476925;
    for (uint32_t n = 0; n < count; ++n) {
        double v = 0;
        for (const Sine& s : sines)
            v += s.amplitude * std::sin(kTwoPi * s.freq * n / 11025.0);
        out.push_back(static_cast<int16_t>(std::lround(v)));
    }
}

inline void AddSilence(std::vector<int16_t>& out, uint32_t count)
{
    out.insert(out.end(), count, 0);
}

inline uint32_t Ms(double ms)
{
    return static_cast<uint32_t>(std::lround(ms * 11.025));
}

// The row and column frequencies the program sends.
inline Sine RowTone(int row, double amplitude)
{
    constexpr double kRow[4] = {701.5, 771.5, 857.5, 935.4};
    return {kRow[row], amplitude};
}
inline Sine ColTone(int col, double amplitude)
{
    constexpr double kCol[4] = {1216.0, 1332.0, 1472.0, 1645.5};
    return {kCol[col], amplitude};
}

// Row and column of a key of "123A456B789C*0#D".
inline int KeyIndex(char key)
{
    return static_cast<int>(std::string("123A456B789C*0#D").find(key));
}

inline void AddDigit(std::vector<int16_t>& out, char key, double amplitude, uint32_t count)
{
    const int k = KeyIndex(key);
    AddTones(out, {RowTone(k / 4, amplitude), ColTone(k % 4, amplitude)}, count);
}

class RecordingHost : public AnalysisHost {
  public:
    struct Code {
        std::string code;
        int64_t time;
    };

    uint32_t TickCount() override { return tick; }
    void UpdateReceiveStatus(bool recompute) override { ++(recompute ? fullRedraws : redraws); }
    void ShowWaveform(const double* samples, int count) override
    {
        waveform.assign(samples, samples + count);
        ++waveformCalls;
    }
    void ShowSpectrum(const int16_t* mag, int firstBin, int endBin) override
    {
        spectrum.assign(mag, mag + 128);
        spectrumBand = {firstBin, endBin};
        ++spectrumCalls;
    }
    int64_t CalendarTime() override { return now; }
    void RegisterReceivedCode(const std::string& code, int64_t timeCode) override
    {
        if (!code.empty())
            codes.push_back({code, timeCode});
    }
    void SelectMatchingEntry(const std::string& code) override { lastSelected = code; }
    void BlockAnalysing() override { ++busyBlocks; }

    uint32_t tick = 0;
    int64_t now = 0;
    int redraws = 0;
    int fullRedraws = 0;
    std::vector<double> waveform;
    int waveformCalls = 0;
    std::vector<int16_t> spectrum;
    std::vector<int> spectrumBand;
    int spectrumCalls = 0;
    std::vector<Code> codes;
    std::string lastSelected;
    int busyBlocks = 0;
};

} // namespace sorvel::test
