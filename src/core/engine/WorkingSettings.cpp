// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/WorkingSettings.h"

#include "shell/SettingRanges.h"

namespace sorvel {

WorkingSettings WorkingSettings::FromSettings(const Settings& settings)
{
    // A hand-edited profile may hold values the program cannot work with (a trigger no
    // sound reaches, a ring of gigabytes): they are used at the nearest limit, and the
    // profile keeps them until the dialog changes them.
    const Settings s = WithinDialogRanges(settings);
    WorkingSettings w;
    w.Send_Mark = s.Send_Mark;
    w.Send_Blank = s.Send_Blank;
    w.Send_Direct = s.Send_Direct;
    w.Receive_Trig = s.Receive_Trig;
    w.Receive_Cycle = s.Receive_Cycle;
    w.Analize_Mode = s.Analize_Mode;
    w.Voice_RegistTime = s.Voice_RegistTime;
    w.Buffer_Loop = s.Buffer_Loop;
    w.Hist_Great3Chr = s.Hist_Great3Chr;
    w.Voice_RegistSw = s.Voice_RegistSw;
    w.Voice_RegistMode = s.Voice_RegistMode;
    w.Voice_RegistMax = s.Voice_RegistMax;
    w.m_nTrigger = TriggerAmplitude(s.Receive_Trig);
    w.m_lBlankSamples = BlankSamples(s.Analize_SpaceTime);
    return w;
}

void StoreAcceptedSettings(const Settings& accepted, Settings& target)
{
    target.Send_Mark = accepted.Send_Mark;
    target.Send_Blank = accepted.Send_Blank;
    target.Send_Direct = accepted.Send_Direct;
    target.Receive_Trig = accepted.Receive_Trig;
    target.Receive_Cycle = accepted.Receive_Cycle;
    target.Analize_Mode = accepted.Analize_Mode;
    target.Analize_SpaceTime = accepted.Analize_SpaceTime;
    target.Voice_RegistTime = accepted.Voice_RegistTime;
    target.Hist_Great3Chr = accepted.Hist_Great3Chr;
    target.Voice_RegistSw = accepted.Voice_RegistSw;
    target.Voice_RegistMode = accepted.Voice_RegistMode;
    target.Voice_RegistMax = accepted.Voice_RegistMax;
}

} // namespace sorvel
