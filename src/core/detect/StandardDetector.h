// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A DTMF receiver after ITU-T Q.23/Q.24 for recordings of any level: every decision is a ratio
// (tone against the other tones of its group, the pair against the block's energy, twist,
// frequency offset), with one absolute floor far below any real recording. One object holds all
// state: samples go in in blocks of any size, each digit comes out once its tone has ended.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace sorvel {

struct DigitEvent {
    char symbol;     // '0'-'9', '*', '#', 'A'-'D'
    uint64_t start;  // first sample of the tone, counted from the first sample fed
    uint64_t end;    // one past its last sample
    float lowLevel;  // dBFS of the low-group tone (a full-scale sine = 0 dBFS)
    float highLevel; // dBFS of the high-group tone
};

struct StandardDetectorSettings {
    double floorDb = -50.0; // per-tone absolute floor, dBFS
};

class StandardDetector {
  public:
    using DigitSink = std::function<void(const DigitEvent&)>;
    static constexpr uint32_t kMinRate = 8000;
    static constexpr uint32_t kMaxRate = 768000;

    // Any rate from 8000 to 768000 Hz (throws std::invalid_argument outside).
    StandardDetector(uint32_t sampleRate, DigitSink sink, StandardDetectorSettings settings = {});
    ~StandardDetector();
    StandardDetector(const StandardDetector&) = delete;
    StandardDetector& operator=(const StandardDetector&) = delete;

    void Feed(const int16_t* samples, std::size_t count); // full scale 32768
    void Feed(const float* samples, std::size_t count);   // full scale 1.0
    void End();                                           // input ended: a tone still sounding is reported
    uint64_t Position() const;                            // samples fed so far
    // Every digit not reported yet starts at or after this sample: a code whose last digit ended
    // a blank time before it is complete.
    uint64_t SettledPosition() const;

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace sorvel
