// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "qtaudio/QtWaveDevices.h"
#include "shell/CDtmfApp.h"
#include "windows/help/HelpDirectory.h"

// Settles the print-and-exit requests first, otherwise starts the application on the Qt sound
// devices and returns the event loop's exit code.
int main(int argc, char** argv)
{
    if (sorvel::gui::PrintHelpDirectoryIfAsked())
        return 0;
    if (argc > 1 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
        std::printf("sorvel %s\nLicense: GPL-3.0-or-later\n", SORVEL_VERSION);
        return 0;
    }
    // Created after the version check, which therefore needs no display.
    QApplication app(argc, argv);
    // Declared before theApp, so it is destroyed after it.
    sorvel::QtWaveDevices devices;
    sorvel::gui::CDtmfApp theApp(devices);
    theApp.InitInstance();
    return app.exec();
}
