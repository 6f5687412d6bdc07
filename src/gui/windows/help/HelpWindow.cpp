// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/help/HelpWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "common/MessageBox.h"

namespace sorvel::gui {
namespace {

// Shows local HTML pages in one shared window. ShowHelpFrom checks that the contents page exists,
// reuses or creates the window and settles its owner; ShowPage then turns the page name into a
// file and loads it. The owner matters because a modal dialog blocks windows that are not its own,
// so the help window can move under the dialog and back to the dialog's parent when it finishes.
// The window deletes itself on close, and the next request builds a new one.
const QString kContentsPage = QStringLiteral("index");

QPointer<HelpWindow>& OpenWindow()
{
    // The pointer becomes null when the window is deleted, by closing it or along with its parent,
    // so it is tested before use.
    static QPointer<HelpWindow> window;
    return window;
}

bool HasContents(const QString& directory)
{
    return !directory.isEmpty() && QFileInfo(directory + QStringLiteral("/index.html")).isFile();
}

QPushButton* AddButton(QHBoxLayout* row, const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

bool OwnedBy(const QWidget& window, const QWidget& owner)
{
    // The whole parent chain counts, so a window owned through another one is not moved
    // needlessly.
    for (const QWidget* parent = window.parentWidget(); parent != nullptr; parent = parent->parentWidget())
        if (parent == &owner)
            return true;
    return false;
}

// Gives the help window another owner where it is, as it was.
void MoveTo(QWidget& window, QWidget* owner)
{
    // setParent hides the window and moves it, so position and visibility are read first and
    // restored afterwards. Passing the window flags keeps it a top-level window; without them it
    // would become a child inside the owner.
    const QRect frame = window.geometry();
    const bool shown = window.isVisible();
    window.setParent(owner, window.windowFlags());
    window.setGeometry(frame);
    if (shown)
        window.show();
}

} // namespace

HelpWindow::HelpWindow(const QString& directory, QWidget* parent)
    : QWidget(parent, Qt::Window), m_strDirectory(directory), m_pBrowser(new QTextBrowser), m_pBack(nullptr),
      m_pForward(nullptr)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Sorvelintaka ヘルプ"));
    resize(640, 560);

    auto* buttons = new QHBoxLayout;
    QPushButton* contents = AddButton(buttons, QStringLiteral("目次(&C)"), QStringLiteral("helpContents"));
    m_pBack = AddButton(buttons, QStringLiteral("戻る(&B)"), QStringLiteral("helpBack"));
    m_pForward = AddButton(buttons, QStringLiteral("進む(&F)"), QStringLiteral("helpForward"));
    QPushButton* usingHelp =
        AddButton(buttons, QStringLiteral("ヘルプの使い方(&H)"), QStringLiteral("helpUsingHelp"));
    buttons->addStretch();

    m_pBrowser->setObjectName(QStringLiteral("helpBrowser"));
    m_pBrowser->setAccessibleName(QStringLiteral("ヘルプの本文"));
    m_pBrowser->setOpenExternalLinks(true);
    m_pBrowser->setSearchPaths({directory});

    auto* column = new QVBoxLayout(this);
    column->addLayout(buttons);
    column->addWidget(m_pBrowser);

    // The browser signals only changes in its history, so the buttons need their starting state
    // here.
    m_pBack->setEnabled(false);
    m_pForward->setEnabled(false);
    connect(contents, &QPushButton::clicked, this, [this] { ShowPage(kContentsPage); });
    connect(usingHelp, &QPushButton::clicked, this, [this] { ShowPage(QStringLiteral("usinghelp")); });
    connect(m_pBack, &QPushButton::clicked, m_pBrowser, &QTextBrowser::backward);
    connect(m_pForward, &QPushButton::clicked, m_pBrowser, &QTextBrowser::forward);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, m_pBack, &QPushButton::setEnabled);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, m_pForward, &QPushButton::setEnabled);
    connect(m_pBrowser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_pBrowser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Sorvelintaka ヘルプ")
                                       : QStringLiteral("%1 - Sorvelintaka ヘルプ").arg(title));
    });
}

void HelpWindow::ShowPage(const QString& page)
{
    // Page names come from the program, but keep them to plain names inside the directory.
    static const QRegularExpression kPageName(QStringLiteral("^([a-z0-9_-]+)(?:#([A-Za-z0-9_-]+))?$"));
    // The pattern allows no dot or slash: "codes#add" gives codes.html with the anchor "add",
    // while "../codes" does not match and ends at the contents.
    const QRegularExpressionMatch match = kPageName.match(page);
    QString file = match.hasMatch() ? match.captured(1) + QStringLiteral(".html") : QString();
    QString anchor = match.hasMatch() ? match.captured(2) : QString();
    if (file.isEmpty() || !QFileInfo(QDir(m_strDirectory).filePath(file)).isFile()) {
        file = kContentsPage + QStringLiteral(".html");
        // The anchor belonged to the page that was not found, so it must not carry over to the
        // contents.
        anchor.clear();
    }
    QUrl url = QUrl::fromLocalFile(QDir(m_strDirectory).filePath(file));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    m_pBrowser->setSource(url);
}

HelpWindow* ShowHelpFrom(QWidget* parent, const QString& directory, const QString& page)
{
    // Tested before the shared window is touched, so help that is already open stays as it is.
    if (!HasContents(directory)) {
        MessageBox::Show(parent,
                         QStringLiteral("ヘルプのファイルが見つかりません。\n"
                                        "プログラムをインストールし直してください。"),
                         QStringLiteral("エラー"), BoxIcon::kExclamation);
        return nullptr;
    }
    QPointer<HelpWindow>& window = OpenWindow();
    // A window keeps the directory it was built with, so another directory needs a new window. The
    // delete also clears the shared pointer, which makes the next test create one.
    if (window && window->Directory() != directory)
        delete window.data();
    if (!window) {
        window = new HelpWindow(directory, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    } else if (parent != nullptr && !OwnedBy(*window, *parent) &&
               QApplication::activeModalWidget() != nullptr) {
        // A modal dialog takes all input but for its own windows, so the help window moves to
        // the window that asked.
        MoveTo(*window, parent);
    }
    // A help window asked for in a dialog stays open after it: it goes back to the dialog's
    // owner when the dialog ends, before the dialog is deleted with its windows.
    if (auto* dialog = qobject_cast<QDialog*>(parent);
        dialog != nullptr && dialog->parentWidget() != nullptr) {
        QPointer<HelpWindow> help = window;
        // Asking several times from one dialog makes several connections. The first to run moves
        // the window away, and the rest find another parent and do nothing.
        QObject::connect(dialog, &QDialog::finished, window, [help, dialog] {
            if (help && help->parentWidget() == dialog)
                MoveTo(*help, dialog->parentWidget());
        });
    }
    window->ShowPage(page);
    window->show();
    // show does nothing for a window that is already visible, so raising and activating bring it
    // to the front.
    window->raise();
    window->activateWindow();
    return window.data();
}

void ShowHelp(QWidget* parent, const QString& page)
{
    ShowHelpFrom(parent, HelpDirectory(), page);
}

} // namespace sorvel::gui
