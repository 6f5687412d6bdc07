// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtaudio/QtAudioFormat.h"

#include <limits>

namespace sorvel {

// Turns a PCM wave format record into a QAudioFormat, checking the fields before building
// anything, so the caller gets a complete format or nothing.
std::optional<QAudioFormat> ToQAudioFormat(const WaveFormat& format)
{
    if (format.wFormatTag != kFormatPcm || format.nChannels == 0 || format.nSamplesPerSec == 0 ||
        format.nSamplesPerSec > static_cast<uint32_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    QAudioFormat::SampleFormat sampleFormat;
    switch (format.wBitsPerSample) {
    case 8: sampleFormat = QAudioFormat::UInt8; break;
    case 16: sampleFormat = QAudioFormat::Int16; break;
    case 32: sampleFormat = QAudioFormat::Int32; break;
    default: return std::nullopt;
    }
    // QAudioFormat derives the frame size from sample size and channels and cannot hold a padded
    // frame: 16-bit stereo must give 16 / 8 * 2 = 4 bytes.
    if (format.nBlockAlign != format.wBitsPerSample / 8 * format.nChannels)
        return std::nullopt;
    QAudioFormat q;
    q.setSampleRate(static_cast<int>(format.nSamplesPerSec));
    q.setChannelCount(format.nChannels);
    q.setSampleFormat(sampleFormat);
    return q;
}

} // namespace sorvel
