// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own key tones and exit with a clock on them, for keytone_timing.sh:
//
//   keytone_probe keys N      CDtmfApp as the program starts it on the real sound backend;
//                             "ﾀﾞｲﾚｸﾄ" on, then N keypad keys pressed at once, so that all but
//                             the first wait in the queue. Prints a line when the lamp lights,
//                             when each queued tone's playback ends (the next one starts in the
//                             same moment, so the lamp stays lit), when the lamp goes off, and
//                             then closes the main window as the user would.
//   keytone_probe tone FILE   writes one key tone as the program plays it (lead-in, tone,
//                             tail) to the WAV file FILE, for the peer, and prints its length
//                             as "frames N".
//
// Lines: "play-on NS", "tone-end NS", "play-off NS", "closing NS", "window-closed NS", NS being
// CLOCK_MONOTONIC in nanoseconds, the clock the parent and the recorder's stamps share.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/EngineFlags.h"
#include "form/CDtmfV.h"
#include "qtaudio/QtWaveDevices.h"
#include "res/FormCommands.h"
#include "send/SendStream.h"
#include "send/ToneTable.h"
#include "shell/CDtmfApp.h"
#include "shell/CMainFrame.h"
#include "shell/Settings.h"
#include "sound/CWaveIO.h"

namespace {

long long NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void Say(const char* what)
{
    std::printf("%s %lld\n", what, NowNs());
    std::fflush(stdout);
}

constexpr int kKeys[] = {sorvel::gui::ID_KEY_1, sorvel::gui::ID_KEY_5, sorvel::gui::ID_KEY_9,
                         sorvel::gui::ID_KEY_0, sorvel::gui::ID_KEY_3, sorvel::gui::ID_KEY_7};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string mode = argv[1];
    QApplication app(argc, argv);

    if (mode == "tone") {
        sorvel::BuildToneTable();
        sorvel::CWaveIO wave;
        if (sorvel::BuildKeyToneStream(wave, 0, sorvel::Settings{}.Send_Direct, nullptr) !=
            sorvel::KeyToneBuild::kOk)
            return 1;
        std::printf("frames %u\n", wave.ByteLength() / 2); // 16-bit mono
        return wave.SaveWave(argv[2]) ? 0 : 1;
    }
    if (mode != "keys")
        return 2;
    const int keys = std::atoi(argv[2]);

    sorvel::QtWaveDevices devices;
    sorvel::gui::CDtmfApp theApp(devices);
    theApp.InitInstance();
    sorvel::gui::CDtmfV& view = *theApp.View();
    QObject::connect(&app, &QApplication::lastWindowClosed, [] { Say("window-closed"); });

    // The lamp and the queue are read every millisecond: the figures are in tens of them.
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    bool lit = false;
    int queued = -1;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const sorvel::CDtmfEngine& engine = view.Engine();
        const bool now = engine.Mode() & sorvel::MODE_PLAY;
        const int waiting = engine.Sequencer().QueuedKeys();
        if (lit && waiting < queued)
            Say("tone-end");
        queued = waiting;
        if (now == lit)
            return;
        lit = now;
        Say(lit ? "play-on" : "play-off");
        if (!lit) {
            poll.stop();
            Say("closing");
            theApp.MainFrame()->close();
        }
    });
    poll.start(1);
    QTimer::singleShot(0, [&] {
        view.OnCommand(sorvel::gui::ID_DIRECT);
        for (int i = 0; i < keys; ++i)
            view.OnCommand(kKeys[i % 6]);
    });
    return app.exec();
}
