// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog at its template size: each text fits its control, no two controls overlap,
// none leaves the dialog. Each dialog is also rendered into the build directory to be looked at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <functional>
#include <memory>

#include "CAboutDlg.h"
#include "CCodeDlg.h"
#include "CEntryDlg.h"
#include "CEntryEditDlg.h"
#include "CSetupDlg.h"
#include "DialogDriver.h"

namespace sorvel::gui {
namespace {

// Opens each dialog from a factory, compares its size with the given dialog units, saves a picture
// of it and then measures its direct child controls. TextOf and NeededWidth supply the text and
// the room it takes, which the test holds against each control's real width. After that come the
// pairwise overlap check and the check of group box titles against their frames. The factories
// fill in members before the dialog is shown, so the picture and the measurements include that
// content. A separate test reads the texts, icon and default button of the about box.
struct DialogKind {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    int width, height; // dialog units
};

class DialogLayoutTest : public ::testing::TestWithParam<DialogKind> {};

// Gives an empty string for controls that are not labels, buttons or group boxes, such as edits;
// the layout test then skips the text checks for them. Check boxes, radio buttons and push buttons
// all pass through the QAbstractButton case.
QString TextOf(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return group->title();
    return {};
}

// The width the control needs for its text.
int NeededWidth(const QWidget* control)
{
    const int text = control->fontMetrics().horizontalAdvance(TextOf(control));
    const QStyle* style = control->style();
    // The indicator and its gap come from the style, because they take up part of the control's
    // width before the text begins.
    if (qobject_cast<const QCheckBox*>(control))
        return style->pixelMetric(QStyle::PM_IndicatorWidth) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + text;
    if (qobject_cast<const QRadioButton*>(control))
        return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) + text;
    // Two average characters of allowance keep the text off the border of a button or the corners
    // of a frame.
    if (qobject_cast<const QGroupBox*>(control) || qobject_cast<const QPushButton*>(control))
        return text + control->fontMetrics().averageCharWidth() * 2;
    return text;
}

TEST_P(DialogLayoutTest, TextsFitAndControlsStayApart)
{
    std::unique_ptr<QDialog> dialog = GetParam().make();
    test::Open(*dialog);
    // Dialog units depend on the font, so the expected pixel size is worked out from the dialog's
    // own font and holds on machines with different fonts.
    const DialogUnits du(dialog->font());
    EXPECT_EQ(dialog->size(), du.Size(GetParam().width, GetParam().height));
    QDir().mkpath(QStringLiteral(SORVEL_BUILD_DIR "/screenshots"));
    const QString png = QStringLiteral(SORVEL_BUILD_DIR "/screenshots/dialog-%1.png").arg(GetParam().name);
    EXPECT_TRUE(dialog->grab().save(png)) << png.toStdString();

    // Direct children share the dialog's coordinates, so their geometries can be compared with
    // each other. The inner parts of an edit, such as its viewport, are positioned relative to
    // their own parent and would give false overlaps.
    const QList<QWidget*> controls = dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* control : controls) {
        const std::string what = TextOf(control).toStdString() + " " + control->objectName().toStdString();
        EXPECT_TRUE(dialog->rect().contains(control->geometry())) << what;
        if (!TextOf(control).isEmpty()) {
            EXPECT_LE(NeededWidth(control), control->width()) << what;
            EXPECT_LE(control->fontMetrics().height(), control->height()) << what;
        }
    }
    // Group boxes frame other controls; everything else stands apart.
    for (const QWidget* a : controls) {
        for (const QWidget* b : controls) {
            // Comparing the pointers takes each pair once and never a control with itself.
            if (a < b && !qobject_cast<const QGroupBox*>(a) && !qobject_cast<const QGroupBox*>(b)) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << TextOf(a).toStdString() << a->objectName().toStdString() << " / "
                    << TextOf(b).toStdString() << b->objectName().toStdString();
            }
        }
    }
    // A group box's title stands on the top line of its frame, clear of the controls inside.
    for (const QWidget* control : controls) {
        const auto* group = qobject_cast<const QGroupBox*>(control);
        if (group == nullptr)
            continue;
        // QGroupBox::initStyleOption is protected, so the option is filled in by hand. The title,
        // its alignment and the listed sub-controls have to match the real box, or the style would
        // compute the rectangles for a different one.
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QStyle* style = group->style();
        // The style answers in the group box's own coordinates; moving the result by the box's
        // position makes it comparable with the other controls, which are its siblings.
        const QRect title =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group)
                .translated(group->pos());
        const QRect frame =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group)
                .translated(group->pos());
        const std::string what = group->title().toStdString();
        // Together the two checks require the frame's top line to run through the title. With the
        // frame at 8, a title from 2 to 14 passes, while one from 9 to 21 lies wholly inside and
        // fails.
        EXPECT_LT(title.top(), frame.top()) << what;
        EXPECT_GT(title.bottom(), frame.top()) << what;
        for (const QWidget* inside : controls) {
            // Controls inside a frame are siblings of the group box, not its children, so
            // belonging is decided by geometry: the control's rectangle has to lie completely
            // within the box.
            const bool framed = inside != group && !qobject_cast<const QGroupBox*>(inside) &&
                                group->geometry().contains(inside->geometry());
            if (framed) {
                EXPECT_FALSE(title.intersects(inside->geometry()))
                    << what << " / " << TextOf(inside).toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogLayoutTest,
    ::testing::Values(DialogKind{"About", [] { return std::make_unique<CAboutDlg>(); }, 217, 88},
                      DialogKind{"Setup", [] { return std::make_unique<CSetupDlg>(Settings{}); }, 248, 210},
                      DialogKind{"Entry",
                                 [] {
                                     auto dialog = std::make_unique<CEntryDlg>();
                                     dialog->m_strTitle = "\x83\x65\x83\x58\x83\x67"; // テスト
                                     dialog->m_strSendCode = "0123456789*#ABCD";
                                     return dialog;
                                 },
                                 181, 112},
                      DialogKind{"EntryEdit", [] { return std::make_unique<CEntryEditDlg>(); }, 181, 113},
                      DialogKind{"Code",
                                 [] {
                                     auto dialog = std::make_unique<CCodeDlg>();
                                     // A code of 512 bytes fills the edit to its limit, so the
                                     // dialog is measured and pictured with the longest text it
                                     // keeps.
                                     dialog->m_strText = std::string(512, '5');
                                     return dialog;
                                 },
                                 231, 106}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AboutDlg, ShowsTheProductAndVersion)
{
    CAboutDlg dialog;
    QStringList texts;
    // The dialog is never shown here, so these texts have to be in place once the constructor has
    // run.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Ｓｏｒｖｅｌｉｎｔａｋａ")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Version 1.4")));
    auto* icon = dialog.findChild<QLabel*>(QStringLiteral("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    auto* ok = FindControl<QPushButton>(&dialog, test::kIdOk);
    ASSERT_NE(ok, nullptr);
    // The default button of a QDialog is the one that Return presses.
    EXPECT_TRUE(ok->isDefault());
}

} // namespace
} // namespace sorvel::gui
