#include <QApplication>

#include "send/ToneTable.h"
#include "shell/SettingsProfile.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    sorvel::LoadSettingsAtStartup();
    sorvel::BuildToneTable();
    return 0;
}
