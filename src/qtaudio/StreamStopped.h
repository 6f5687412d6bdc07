// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a QAudioSink or QAudioSource has stopped, or reports an error that ends its stream.

#include <QAudio>

namespace sorvel {

template <class AudioStream> bool StreamStopped(const AudioStream& stream)
{
    if (stream.state() == QAudio::StoppedState)
        return true;
    const QAudio::Error error = stream.error();
    return error == QAudio::OpenError || error == QAudio::IOError || error == QAudio::FatalError;
}

} // namespace sorvel
