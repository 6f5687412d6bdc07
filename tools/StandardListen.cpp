// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandardListen.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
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

} // namespace

int RunStandardListen(WaveDevices& devices, ListenHost& host, const StandardListenSettings& settings,
                      int stopFd)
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
    options.blank = settings.blankSeconds;
    options.blankSeconds = settings.blankSeconds;
    options.floorDb = settings.floorDb;
    StandardDecoder decoder(kSampleRate, options, 0, [&](FoundCode found) {
        // The calendar time of the code's last key: now, less what has been recorded since.
        const auto behind = static_cast<std::time_t>((fedTotal - found.onset) / kSampleRate);
        if (!host.PrintCode(found.code, std::time(nullptr) - behind))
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
        decoder.Feed(piece.data(), piece.size());
    };

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        feed();
        if (filled) {
            filled = false;
            fed = 0;
            if (!input->Start(bytes)) {
                std::fprintf(stderr, "sorvel-dtmf listen: the input stopped and cannot be recorded again\n");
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
    QSocketNotifier stopper(stopFd, QSocketNotifier::Read);
    QObject::connect(&stopper, &QSocketNotifier::activated, [&] {
        signalfd_siginfo info;
        while (read(stopFd, &info, sizeof info) == sizeof info) {
        }
        if (stopped)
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
