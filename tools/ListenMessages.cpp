// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListenMessages.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <cstring>

#include "Utf8Text.h"
#include "engine/EngineMessages.h"

namespace sorvel::tools {

// Puts the reasons for a failed reception into plain English. NoSoundInputReason asks Qt which
// devices exist before reception starts, and ListenMessage translates what the engine reports
// later through the host.
std::string NoSoundInputReason()
{
    if (!QMediaDevices::audioInputs().isEmpty())
        return {};
    // A running server always offers an output, if only a dummy one, so with none either the
    // server is what is missing.
    if (QMediaDevices::audioOutputs().isEmpty())
        return "no sound server answers (PulseAudio or PipeWire), so there is no input to record from";
    // Reached when outputs exist but inputs do not: the server answers, so it is not blamed.
    return "the sound server offers no input to record from";
}

std::string ListenMessage(const std::string& engineText)
{
    // Pairs the engine's message constants with their English lines. A message missing here is
    // still shown, only untranslated.
    static const struct {
        const char* engine;
        const char* english;
    } kTexts[] = {
        {kMsgCannotRecord, "the input cannot be recorded"},
        {kMsgNoSoundInput, "the input stopped: the sound server or the device went away"},
        {kMsgOutputLost, "the sound output stopped: the sound server or the device went away"},
        {kMsgCannotReserveMemory, "out of memory for the recording buffer"},
        {kMsgNoMemory, "out of memory for the sound"},
        {kMsgCannotLock, "the sound buffer cannot be locked"},
        {kMsgBadRecordBuffer, "the recording buffer is unusable"},
        {kMsgCannotOpenInput, "the input device cannot be opened"},
        {kMsgCannotStartInput, "the input device cannot be started"},
        {kMsgAbnormal, "the sound device failed"},
    };
    // The whole text is compared, so a message with anything added to it does not match.
    for (const auto& t : kTexts) {
        if (engineText == t.engine)
            return t.english;
    }
    // Converted for a UTF-8 terminal, with control characters escaped so that the message stays on
    // its line.
    return EscapeControls(Cp932ToUtf8(engineText));
}

} // namespace sorvel::tools
