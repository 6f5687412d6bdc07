#include <QApplication>

#include "qtaudio/QtWaveDevices.h"
#include "shell/CDtmfApp.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    sorvel::QtWaveDevices devices;
    sorvel::gui::CDtmfApp theApp(devices);
    theApp.InitInstance();
    return app.exec();
}
