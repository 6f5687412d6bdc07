// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own start-up and reception with a stopwatch on them, for startup_cpu.sh:
//
//   startup_probe sorvel            CDtmfApp as the program starts it; prints "painted" on the
//                                   first paint of the main window, then closes it as the user
//                                   would
//   startup_probe peer              an empty main window of the same size and title: the
//                                   peer start-up (Qt, the platform, the fonts, one paint)
//   startup_probe receive SECONDS   CDtmfApp, then "受信" pressed; prints "receiving" once the
//                                   recorder delivers, closes after SECONDS
//
// The parent measures the time to each line and the process's CPU time from outside.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/EngineFlags.h"
#include "form/CDtmfV.h"
#include "qtaudio/QtWaveDevices.h"
#include "res/FormCommands.h"
#include "shell/CDtmfApp.h"
#include "shell/CMainFrame.h"

namespace {

void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Calls back once, at the first paint of any widget inside a main window.
class FirstPaint : public QObject {
  public:
    explicit FirstPaint(std::function<void()> then) : m_then(std::move(then)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_bSeen) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && qobject_cast<QMainWindow*>(widget->window())) {
                m_bSeen = true;
                QTimer::singleShot(0, m_then);
            }
        }
        return false;
    }

  private:
    std::function<void()> m_then;
    bool m_bSeen = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    QApplication app(argc, argv);

    if (mode == "peer") {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Sorvelintaka - DTMFLST.DT"));
        window.setGeometry(40, 10, 585, 465);
        FirstPaint watch([&] {
            Say("painted");
            window.close();
        });
        app.installEventFilter(&watch);
        window.show();
        return app.exec();
    }

    sorvel::QtWaveDevices devices;
    sorvel::gui::CDtmfApp theApp(devices);
    if (mode == "sorvel") {
        FirstPaint watch([&] {
            Say("painted");
            theApp.MainFrame()->close();
        });
        app.installEventFilter(&watch);
        theApp.InitInstance();
        return app.exec();
    }
    if (mode == "receive" && argc == 3) {
        const int seconds = std::atoi(argv[2]);
        theApp.InitInstance();
        sorvel::gui::CDtmfV& view = *theApp.View();
        view.OnCommand(sorvel::gui::ID_RECEIVE);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (view.Engine().Pass().m_lWritePos == 0)
                return;
            poll.stop();
            Say((view.Engine().Mode() & sorvel::MODE_RECEIVE) ? "receiving" : "not receiving");
            QTimer::singleShot(seconds * 1000, [&] { theApp.MainFrame()->close(); });
        });
        poll.start(20);
        return app.exec();
    }
    return 2;
}
