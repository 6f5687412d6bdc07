// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's accelerator table: which key, with which modifiers, runs which command.
// Keys of the numeric keypad are told apart from the main keyboard's.

#include <QKeyEvent>

namespace sorvel::gui {

enum class KeyPad { kMainOnly, kKeypadOnly, kEither };

struct Accelerator {
    int key;                         // Qt::Key
    Qt::KeyboardModifiers modifiers; // exactly these of Shift, Ctrl, Alt
    KeyPad pad;
    int id; // the command
};

// The command the key event runs, or 0 when it is no accelerator.
int AcceleratorCommand(const QKeyEvent& event);

} // namespace sorvel::gui
