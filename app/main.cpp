#include <QApplication>

#include "send/ToneTable.h"
#include "shell/Settings.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    sorvel::ComputeAnalysisTables();
    sorvel::BuildToneTable();
    return 0;
}
