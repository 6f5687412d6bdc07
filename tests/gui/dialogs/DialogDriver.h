// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drives a dialog's real widgets the way a user does: shown and active, keys typed into its
// controls, its buttons clicked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "res/DialogUnits.h"

namespace sorvel::test {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// Shows the dialog modeless, so the test goes on while it is open, and makes it the active
// window, so that focus moves as it does for the user.
inline void Open(QWidget& dialog)
{
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

inline void Click(QWidget& dialog, int id)
{
    auto* button = gui::FindControl<QPushButton>(&dialog, id);
    ASSERT_NE(button, nullptr) << "button " << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Text that has no key of its own (kana, kanji) arrives from the input method as one commit.
inline void Commit(QWidget* edit, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

// Replaces the whole text of a single-line edit by typing.
inline void Retype(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace sorvel::test
