#include <QApplication>

#include "qtaudio/QtWaveDevices.h"
#include "shell/CDtmfApp.h"
#include "windows/help/HelpDirectory.h"

int main(int argc, char** argv)
{
    if (sorvel::gui::PrintHelpDirectoryIfAsked())
        return 0;
    QApplication app(argc, argv);
    sorvel::QtWaveDevices devices;
    sorvel::gui::CDtmfApp theApp(devices);
    theApp.InitInstance();
    return app.exec();
}
