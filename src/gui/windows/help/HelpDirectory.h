// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the help pages live. The same rule serves the installed program (<prefix>/bin/sorvel
// with <prefix>/share/sorvel/help) and the one run from the build tree (build/sorvel with
// build/share/sorvel/help), so no source path is compiled in.

#include <QString>

namespace sorvel::gui {

// The help directory for a program whose executable sits in `executableDir`: the first of
// the installed place (by default <dir>/../share/sorvel/help) and <dir>/share/sorvel/help that
// holds the contents page, or empty.
QString HelpDirectoryFor(const QString& executableDir);

// HelpDirectoryFor the running program's own directory; works before the application object
// exists.
QString HelpDirectory();

// Packaging checks: with SORVEL_PRINT_HELP_DIR set in the environment, prints HelpDirectory()
// on standard output and returns true, so that main() ends before opening any window.
bool PrintHelpDirectoryIfAsked();

} // namespace sorvel::gui
