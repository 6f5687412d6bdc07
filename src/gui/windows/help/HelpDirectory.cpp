#include "windows/help/HelpDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace sorvel::gui {

QString HelpDirectoryFor(const QString& executableDir)
{
    const QDir dir(executableDir);
    for (const QString& candidate :
         {QStringLiteral("../share/sorvel/help"), QStringLiteral("share/sorvel/help")}) {
        const QString path = QDir::cleanPath(dir.absoluteFilePath(candidate));
        if (QFileInfo(path + QStringLiteral("/index.html")).isFile())
            return path;
    }
    return {};
}

QString HelpDirectory()
{
    return HelpDirectoryFor(QCoreApplication::applicationDirPath());
}

bool PrintHelpDirectoryIfAsked()
{
    if (!qEnvironmentVariableIsSet("SORVEL_PRINT_HELP_DIR"))
        return false;
    std::printf("%s\n", HelpDirectory().toLocal8Bit().constData());
    std::fflush(stdout);
    return true;
}

} // namespace sorvel::gui
