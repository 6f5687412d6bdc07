// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtaudio/QtWaveDevices.h"

#include <QCoreApplication>
#include <QMediaDevices>

#include "qtaudio/QtAudioFormat.h"
#include "qtaudio/QtWaveInput.h"
#include "qtaudio/QtWaveOutput.h"
#include "qtaudio/SoundThreadQuiet.h"
#include "qtaudio/StreamClosings.h"

namespace sorvel {

namespace {
// The device and format to open, or nothing.
std::optional<QAudioFormat> Usable(const QAudioDevice& device, const WaveFormat& format)
{
    // A null device means that there is no default one or that the selected input has gone; either
    // way the open fails.
    if (!QCoreApplication::instance() || device.isNull())
        return std::nullopt;
    // Qt's sound system is running now: its exit waits for its thread to be quiet.
    WaitForSoundThreadQuietAtExit();
    std::optional<QAudioFormat> q = ToQAudioFormat(format);
    // The device is asked only about a format that could be converted; the test of q has to come
    // first.
    if (!q || !device.isFormatSupported(*q))
        return std::nullopt;
    return q;
}

// The input with this id now; a null device when it has gone.
QAudioDevice InputById(const std::string& id)
{
    if (!QCoreApplication::instance())
        return {};
    for (const QAudioDevice& d : QMediaDevices::audioInputs()) {
        if (d.id().toStdString() == id)
            return d;
    }
    return {};
}
} // namespace

std::vector<InputDeviceInfo> QtWaveDevices::InputDevices()
{
    std::vector<InputDeviceInfo> list;
    if (!QCoreApplication::instance())
        return list;
    const QByteArray defaultId = QMediaDevices::defaultAudioInput().id();
    // Listing the inputs is enough to need this wait at exit, even if no stream is ever opened.
    WaitForSoundThreadQuietAtExit();
    for (const QAudioDevice& d : QMediaDevices::audioInputs())
        list.push_back({d.id().toStdString(), d.description().toStdString(), d.id() == defaultId});
    return list;
}

bool QtWaveDevices::SelectInput(const std::string& idOrDescription)
{
    const std::vector<InputDeviceInfo> list = InputDevices();
    // The whole list is searched by id before any description is compared, so an id wins over an
    // equal description earlier in the list. Among inputs with the same description the first one
    // listed is taken.
    for (const bool byId : {true, false}) {
        for (const InputDeviceInfo& d : list) {
            if ((byId ? d.id : d.description) == idOrDescription) {
                // Only the id is kept, and OpenInput looks the device up again each time, so an
                // input that was unplugged can be used once it is back under the same id.
                m_inputId = d.id;
                return true;
            }
        }
    }
    return false;
}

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
    // A selected input that has gone is not replaced by the default: InputById returns a null
    // device and the open fails.
    const QAudioDevice device = m_inputId.empty() ? QMediaDevices::defaultAudioInput() : InputById(m_inputId);
    const std::optional<QAudioFormat> q = Usable(device, format);
    if (!q)
        return nullptr;
    // The constructor only prepares the source, which is first started by the stream's Start, so
    // Start can still fail on a stream opened here.
    return std::make_unique<QtWaveInput>(device, *q, std::move(onData));
}

int QtWaveDevices::CloseForExit(int settleMs)
{
    return CloseStreamsForExit(settleMs);
}

} // namespace sorvel
