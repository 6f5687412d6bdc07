// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/help/HelpDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace sorvel::gui {
namespace {

QString ExecutableDirectory()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before QApplication exists (the packaging check runs without a display).
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

} // namespace

QString HelpDirectoryFor(const QString& executableDir)
{
    const QDir dir(executableDir);
    // SORVEL_HELP_FROM_BINDIR: the install layout's help directory relative to its bin directory.
    for (const QString& candidate :
         {QStringLiteral(SORVEL_HELP_FROM_BINDIR), QStringLiteral(SORVEL_HELP_IN_BUILD_TREE)}) {
        const QString path = QDir::cleanPath(dir.absoluteFilePath(candidate));
        if (QFileInfo(path + QStringLiteral("/index.html")).isFile())
            return path;
    }
    return {};
}

QString HelpDirectory()
{
    return HelpDirectoryFor(ExecutableDirectory());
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
