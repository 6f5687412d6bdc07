// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/FileCommands.h"

#include <QApplication>
#include <QString>

#include "codebook/CDtmfD.h"
#include "common/FileDialog.h"
#include "common/MessageBox.h"
#include "engine/CDtmfEngine.h"
#include "res/Texts.h"
#include "res/WaveFileDirectory.h"
#include "shell/Settings.h"

namespace sorvel::gui {

namespace {

const QString kAllFilesFilter = QStringLiteral("すべてのﾌｧｲﾙ (*.*)|*.*|");

void ReportBookError(QWidget& owner, const sorvel::BookResult& result)
{
    // The message is converted as UTF-8, unlike the CP932 text of the code edit.
    MessageBox::Show(&owner, QString::fromStdString(result.m_strMessage), AppTitle(), BoxIcon::kExclamation);
}

} // namespace

FileCommands::FileCommands(QWidget& owner, sorvel::CDtmfD& document, sorvel::CDtmfEngine& engine)
    : m_owner(owner), m_document(document), m_engine(engine)
{
}

void FileCommands::AnalyseWaveFile()
{
    const QString path = FileDialog::Ask(
        {&m_owner, FileDialogKind::kOpen, QStringLiteral("解析するファイルの指定"), WaveFileFilter(),
         QString::fromStdString(sorvel::g_settings.Default_directory), QString()});
    if (path.isEmpty())
        return;
    const std::string chosen = path.toStdString();
    m_engine.StartFileAnalysis(chosen);
    // The directory is kept whenever a file was chosen; the outcome of the analysis is not
    // consulted.
    KeepWaveFileDirectory(chosen);
}

FileCommands::Merge FileCommands::MergeBook()
{
    const QString path = FileDialog::Ask(
        {&m_owner, FileDialogKind::kOpen, QStringLiteral("開く"), kAllFilesFilter, QString(), QString()});
    if (path.isEmpty())
        return Merge::kCancelled;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const sorvel::BookResult result = m_document.OnOpenDocument(path.toStdString());
    // Override cursors stack, so each one set needs its restore. It comes before the result is
    // examined so that the error box appears with the normal pointer.
    QApplication::restoreOverrideCursor();
    if (!result.Ok()) {
        ReportBookError(m_owner, result);
        return Merge::kFailed;
    }
    return Merge::kMerged;
}

// True means only that a first save under a newly chosen name succeeded. Cancelling, a failed
// write and an ordinary save to the existing path all return false, so a caller cannot read false
// as an error.
bool FileCommands::SaveBook()
{
    std::string path = m_document.GetPathName();
    // Remembered now because path is filled in below, after which an empty path no longer tells
    // the two cases apart.
    const bool saveAs = path.empty();
    if (saveAs) {
        const QString chosen =
            FileDialog::Ask({&m_owner, FileDialogKind::kSave, QStringLiteral("名前を付けて保存"),
                             kAllFilesFilter, QString(), QString::fromStdString(m_document.GetTitle())});
        if (chosen.isEmpty())
            return false;
        path = chosen.toStdString();
    }
    const sorvel::BookResult result = m_document.OnSaveDocument(path);
    if (!result.Ok()) {
        ReportBookError(m_owner, result);
        return false;
    }
    if (!saveAs)
        return false;
    // The name is set only after the write succeeded. After a failed save-as this method has set
    // no path name, so the book does not take on the name of a file that was not written.
    m_document.SetPathName(path);
    return true;
}

} // namespace sorvel::gui
