#include "qtaudio/QtWaveDevices.h"

#include <QCoreApplication>
#include <QMediaDevices>

#include "qtaudio/QtAudioFormat.h"
#include "qtaudio/QtWaveInput.h"
#include "qtaudio/QtWaveOutput.h"

namespace sorvel {

namespace {
// The device and format to open, or nothing.
std::optional<QAudioFormat> Usable(const QAudioDevice& device, const WaveFormat& format)
{
    if (!QCoreApplication::instance() || device.isNull())
        return std::nullopt;
    std::optional<QAudioFormat> q = ToQAudioFormat(format);
    if (!q || !device.isFormatSupported(*q))
        return std::nullopt;
    return q;
}
} // namespace

std::unique_ptr<WaveStream> QtWaveDevices::OpenOutput(const WaveFormat& format, WaveDoneCallback onDone)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const std::optional<QAudioFormat> q = Usable(device, format);
    if (!q)
        return nullptr;
    return std::make_unique<QtWaveOutput>(device, *q, std::move(onDone));
}

std::unique_ptr<WaveStream> QtWaveDevices::OpenInput(const WaveFormat& format, WaveDoneCallback onData)
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    const std::optional<QAudioFormat> q = Usable(device, format);
    if (!q)
        return nullptr;
    return std::make_unique<QtWaveInput>(device, *q, std::move(onData));
}

} // namespace sorvel
