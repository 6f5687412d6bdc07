// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Streams mono samples of any rate to the analysis rate (11025 Hz) through libsoxr, piece by
// piece, in constant memory. The output keeps the input's timing: soxr removes its own delay.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct soxr; // libsoxr's resampler; its header stays out of this one

namespace sorvel {

class Resampler {
  public:
    Resampler() = default;
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Starts a conversion from inputRate. With a length, exactly that many samples come out
    // in all: what the filter gives beyond it is dropped, a shortfall at the end is padded with
    // silence. False with a reason when soxr cannot be set up.
    bool Open(uint32_t inputRate, std::optional<uint64_t> length, std::string& reason);

    // Resamples n samples on the 16-bit scale and appends the result to out, rounded and
    // clipped to 16 bits.
    void Push(const float* in, std::size_t n, std::vector<int16_t>& out);
    // The end of the input: appends what the filter still holds.
    void Finish(std::vector<int16_t>& out);

  private:
    void Drain(const float* in, std::size_t n, std::vector<int16_t>& out);
    void Emit(std::size_t n, std::vector<int16_t>& out);

    ::soxr* m_soxr = nullptr;
    double m_ratio = 1;
    std::optional<uint64_t> m_length;
    uint64_t m_emitted = 0;
    std::vector<float> m_out; // one call's output
};

} // namespace sorvel
