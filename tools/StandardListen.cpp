// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandardListen.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "Commands.h"
#include "DecodeOptions.h"
#include "StandardDecoder.h"
#include "shell/Settings.h"

namespace sorvel::tools {

namespace {

// A long buffer: the input is re-armed when it is full, and the little that comes in between
// is lost, so that should happen seldom.
constexpr uint32_t kRecordFrames = 60 * kSampleRate;
constexpr int kPollMs = 50;
constexpr float kFromPcm16 = 1.0f / 32768.0f;

// The calendar time of the samples recorded. Each poll sees now less what has been recorded,
// which is later than the truth by however long the newest samples waited to be handed over:
// the earliest such start is the closest. It may rise slowly, to follow a sound card whose
// clock runs apart from the system's, and the samples lost at a re-arm.
class SampleCalendar {
  public:
    void Observe(uint64_t recorded)
    {
        const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        const double start = now - static_cast<double>(recorded) / kSampleRate;
        m_start = m_bSeen ? std::min(start, m_start + kRisePerPoll) : start;
        m_bSeen = true;
    }
    double At(uint64_t sample) const { return m_start + static_cast<double>(sample) / kSampleRate; }

  private:
    static constexpr double kRisePerPoll = 0.0001; // 2 ms a second
    double m_start = 0;
    bool m_bSeen = false;
};

} // namespace

int RunStandardListen(WaveDevices& devices, ListenHost& host, const StandardListenSettings& settings,
                      StopSignals& stopSignals)
{
    WaveFormat format;
    format.wFormatTag = kFormatPcm;
    format.nChannels = 1;
    format.nSamplesPerSec = kSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kSampleRate * 2;

    std::vector<int16_t> recorded(kRecordFrames);
    const std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(recorded.data()), recorded.size() * 2);
    bool filled = false;
    std::unique_ptr<WaveStream> input = devices.OpenInput(format, [&filled] { filled = true; });
    if (!input || !input->Start(bytes)) {
        std::fprintf(stderr, "sorvel-dtmf listen: the input cannot be recorded\n");
        return kExitFailure;
    }

    int exitCode = kExitOk;
    bool writeFailed = false;
    uint64_t fedTotal = 0; // samples fed to the detector since the start
    DecodeOptions options;
    options.blankSeconds = settings.blankSeconds;
    options.floorDb = settings.floorDb;
    options.digits = settings.digits;
    SampleCalendar calendar;
    StandardDecoder decoder(kSampleRate, options, 0, [&](FoundCode found) {
        const CalendarSpan span{calendar.At(*found.start), calendar.At(*found.end)};
        const auto time = static_cast<std::time_t>(std::floor(calendar.At(found.onset)));
        const bool written = found.digit ? host.PrintDigit(found.code, span) : host.PrintCode(found.code, time, span);
        if (!written)
            writeFailed = true;
    });
    uint32_t fed = 0; // of the buffer
    std::vector<float> piece;
    auto feed = [&] {
        const uint32_t position = std::min(input->Position(), kRecordFrames);
        if (position <= fed)
            return;
        piece.resize(position - fed);
        for (uint32_t i = fed; i < position; ++i)
            piece[i - fed] = static_cast<float>(recorded[i]) * kFromPcm16;
        fedTotal += position - fed;
        fed = position;
        calendar.Observe(fedTotal);
        decoder.Feed(piece.data(), piece.size());
    };

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        feed();
        if (filled) {
            filled = false;
            fed = 0;
            if (input->Failed() || !input->Start(bytes)) {
                std::fprintf(stderr, "sorvel-dtmf listen: the input stopped: the sound server or the device went away\n");
                exitCode = kExitFailure;
                QCoreApplication::quit();
            }
        }
        if (writeFailed) {
            exitCode = kExitFailure;
            QCoreApplication::quit();
        }
    });
    bool stopped = false;
    QSocketNotifier stopper(stopSignals.Descriptor(), QSocketNotifier::Read);
    QObject::connect(&stopper, &QSocketNotifier::activated, [&] {
        if (stopSignals.Take() == 0 || stopped)
            return;
        stopped = true;
        poll.stop();
        feed();
        decoder.End();
        if (writeFailed)
            exitCode = kExitFailure;
        QCoreApplication::quit();
    });
    poll.start(kPollMs);
    QCoreApplication::exec();
    input.reset();
    return exitCode;
}

} // namespace sorvel::tools
