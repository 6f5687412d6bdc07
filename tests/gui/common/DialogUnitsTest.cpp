// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog units become pixels of the dialog font, and controls are found by their ids.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QWidget>

#include "res/DialogUnits.h"

namespace sorvel::gui {
namespace {

TEST(DialogUnits, ConvertsByTheFontsBaseUnits)
{
    const DialogUnits du;
    ASSERT_GT(du.BaseX(), 0);
    ASSERT_GT(du.BaseY(), 0);
    EXPECT_EQ(du.X(4), du.BaseX());
    EXPECT_EQ(du.Y(8), du.BaseY());
    EXPECT_EQ(du.Rect(10, 45, 23, 18), QRect(du.X(10), du.Y(45), du.X(23), du.Y(18)));
    // The Japanese Gothic's Latin letters are half as wide as they are high, as in the
    // system font the templates were made for.
    EXPECT_NEAR(du.BaseY(), 2 * du.BaseX(), 2);
}

TEST(DialogUnits, FindsControlsByResourceId)
{
    QWidget root;
    auto* button = new QPushButton(&root);
    SetControlId(button, 118);
    EXPECT_EQ(FindControl<QPushButton>(&root, 118), button);
    EXPECT_EQ(button->property("controlId").toInt(), 118);
    EXPECT_EQ(FindControl(&root, 117), nullptr);
}

TEST(DialogUnits, FindsTheControlOfItsTypeWhenADialogHasTheSameId)
{
    QWidget root;
    auto* owned = new QDialog(&root); // an owned window made first, as the main form's are
    SetControlId(owned, 105);
    auto* page = new QWidget(&root);
    auto* key = new QPushButton(page);
    SetControlId(key, 105);
    EXPECT_EQ(FindControl<QPushButton>(&root, 105), key);
    EXPECT_EQ(FindControl<QDialog>(&root, 105), owned);
}

} // namespace
} // namespace sorvel::gui
