// SPDX-License-Identifier: GPL-3.0-or-later
#include "CAboutDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "res/DialogUnits.h"
#include "windows/help/HelpKey.h"

namespace sorvel::gui {
namespace {

// Lays out a fixed-size box once in its constructor, from positions in dialog units converted for
// the dialog font. Nothing is exchanged with the caller; OK simply accepts.
constexpr int kIdDialog = 100;
constexpr int kIdOk = 1;
constexpr int kIconPixels = 32; // an icon control takes the icon's own size

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("バージョン情報"));
    SetControlId(this, kIdDialog);
    setFont(DialogFont());
    AddHelpKey(this, QStringLiteral("about"));
    // Converts by the font just set, so setFont has to come first.
    const DialogUnits du(font());
    setFixedSize(du.Size(217, 88));

    QIcon icon = QApplication::windowIcon();
    // Without an application icon the style's information icon stands in, so the label is not left
    // blank.
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("icon"));
    iconLabel->setAccessibleName(QStringLiteral("Sorvelintaka のアイコン"));
    iconLabel->setPixmap(icon.pixmap(kIconPixels, kIconPixels));
    // The position is scaled with the font but the size stays in pixels, matching the pixmap.
    iconLabel->setGeometry(du.X(10), du.Y(10), kIconPixels, kIconPixels);

    auto* name = new QLabel(QStringLiteral("Ｓｏｒｖｅｌｉｎｔａｋａ"), this);
    du.Place(name, 40, 15, 96, 8);
    auto* version = new QLabel(QStringLiteral("Version 1.4"), this);
    du.Place(version, 40, 30, 52, 8);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, kIdOk);
    ok->setDefault(true);
    du.Place(ok, 175, 10, 32, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace sorvel::gui
