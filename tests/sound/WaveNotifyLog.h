// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A notification window for tests: logs every MM_WOM_DONE / MM_WIM_DATA it gets, and can run
// an action inside the notification (as an owner would: stop, re-arm, destroy).

#include <functional>
#include <vector>

#include "sound/CWaveIO.h"
#include "sound/WaveNotify.h"

namespace sorvel::test {

class WaveNotifyLog : public WaveNotify {
  public:
    enum Kind { kOutDone, kInData };
    struct Event {
        Kind kind;
        CWaveIO* wave;
    };

    void OnWaveOutDone(CWaveIO& wave) override { Note(kOutDone, wave); }
    void OnWaveInData(CWaveIO& wave) override { Note(kInData, wave); }

    int Count(Kind kind) const
    {
        int n = 0;
        for (const Event& e : events)
            n += e.kind == kind;
        return n;
    }

    std::vector<Event> events;
    std::function<void(Kind, CWaveIO&)> action;

  private:
    void Note(Kind kind, CWaveIO& wave)
    {
        events.push_back({kind, &wave});
        if (action)
            action(kind, wave); // may destroy wave: nothing touches it afterwards
    }
};

} // namespace sorvel::test
