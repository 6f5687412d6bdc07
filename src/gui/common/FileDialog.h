// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every file dialog of the windows goes through here, so that tests can answer them as they
// answer message boxes. Filters are given in the program's own form, "Name|pattern|Name|
// pattern|", the first one selected.

#include <QString>
#include <functional>

class QWidget;

namespace sorvel::gui {

enum class FileDialogKind { kOpen, kSave };

struct FileDialogRequest {
    QWidget* owner;
    FileDialogKind kind;
    QString title;
    QString filter;           // "Name|pattern|..." as above
    QString initialDirectory; // empty: the current directory
    QString initialName;      // the name proposed in a save dialog
};

class FileDialog {
  public:
    // The answer is the chosen path, or empty when the user cancelled.
    using Responder = std::function<QString(const FileDialogRequest&)>;

    // Open dialogs accept only existing files (path and file must exist); save dialogs ask
    // before replacing a file.
    static QString Ask(const FileDialogRequest& request);

    // Tests: every dialog from now on goes to the responder; an empty one restores the real
    // dialogs.
    static void SetResponder(Responder responder);

    // The filter in Qt's form: "Name (pattern);;Name (pattern)", a name that already shows its
    // pattern kept as it is.
    static QString QtFilter(const QString& filter);

  private:
    static Responder& CurrentResponder();
};

} // namespace sorvel::gui
