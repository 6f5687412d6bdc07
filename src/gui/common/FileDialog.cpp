// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/FileDialog.h"

#include <QFileDialog>
#include <QStringList>

namespace sorvel::gui {

// Gets one file path from the user, through a Qt dialog or through a responder that answers in its
// place. Ask looks at the shared responder first and builds no dialog while one is set; otherwise
// it has QtFilter rewrite the filter and sets the dialog up by the request's kind. The responder
// is a function-local static, one slot for the whole program that starts empty.
FileDialog::Responder& FileDialog::CurrentResponder()
{
    static Responder responder;
    return responder;
}

void FileDialog::SetResponder(Responder responder)
{
    CurrentResponder() = std::move(responder);
}

QString FileDialog::QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // The bound i + 1 leaves out the empty piece after a closing bar: "A|*.a|" splits into three
    // parts and gives one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        const QString& pattern = parts[i + 1];
        if (name.isEmpty() && pattern.isEmpty())
            continue;
        // Qt takes the patterns from the brackets at the end of the name.
        QString shown = name;
        const qsizetype open = shown.lastIndexOf(QLatin1Char('('));
        if (open >= 0)
            shown.truncate(open);
        // "Text (*.txt)" with "*.txt;*.log" becomes "Text (*.txt *.log)".
        filters << QStringLiteral("%1 (%2)").arg(shown.trimmed(), QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

QString FileDialog::Ask(const FileDialogRequest& request)
{
    if (const Responder& responder = CurrentResponder())
        return responder(request);

    QFileDialog dialog(request.owner, request.title, request.initialDirectory, QtFilter(request.filter));
    dialog.setObjectName(QStringLiteral("FileDialog"));
    if (request.kind == FileDialogKind::kOpen) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.initialName.isEmpty())
            dialog.selectFile(request.initialName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace sorvel::gui
