// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/AcceleratorTable.h"

#include "res/FormCommands.h"

namespace sorvel::gui {

namespace {

// Looks up a key press in a constant table and returns the command id of the first row whose key,
// modifiers and keyboard side all fit. Modifiers are compared as a whole set, so Alt+M and Ctrl+M
// are separate commands and Ctrl+Alt+M is none. The lookup keeps no state and runs nothing itself.
constexpr Qt::KeyboardModifiers kNone{};
constexpr Qt::KeyboardModifiers kAlt{Qt::AltModifier};
constexpr Qt::KeyboardModifiers kCtrl{Qt::ControlModifier};

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so each Enter command
// needs two rows.
const Accelerator kTable[] = {
    {Qt::Key_1, kNone, KeyPad::kKeypadOnly, ID_KEY_1},
    {Qt::Key_2, kNone, KeyPad::kKeypadOnly, ID_KEY_2},
    {Qt::Key_3, kNone, KeyPad::kKeypadOnly, ID_KEY_3},
    {Qt::Key_4, kNone, KeyPad::kKeypadOnly, ID_KEY_4},
    {Qt::Key_5, kNone, KeyPad::kKeypadOnly, ID_KEY_5},
    {Qt::Key_6, kNone, KeyPad::kKeypadOnly, ID_KEY_6},
    {Qt::Key_7, kNone, KeyPad::kKeypadOnly, ID_KEY_7},
    {Qt::Key_8, kNone, KeyPad::kKeypadOnly, ID_KEY_8},
    {Qt::Key_9, kNone, KeyPad::kKeypadOnly, ID_KEY_9},
    {Qt::Key_0, kNone, KeyPad::kKeypadOnly, ID_KEY_0},
    {Qt::Key_Asterisk, kNone, KeyPad::kKeypadOnly, ID_KEY_STAR},
    {Qt::Key_Plus, kNone, KeyPad::kKeypadOnly, ID_KEY_SHARP},
    {Qt::Key_Minus, kNone, KeyPad::kKeypadOnly, ID_KEY_HYPHEN},
    {Qt::Key_Slash, kNone, KeyPad::kKeypadOnly, ID_KEY_SPACE},
    {Qt::Key_A, kNone, KeyPad::kMainOnly, ID_KEY_A},
    {Qt::Key_B, kNone, KeyPad::kMainOnly, ID_KEY_B},
    {Qt::Key_C, kNone, KeyPad::kMainOnly, ID_KEY_C},
    {Qt::Key_D, kNone, KeyPad::kMainOnly, ID_KEY_D},
    // Home, Insert, Delete and Enter are the same keys on the keypad.
    {Qt::Key_Home, kNone, KeyPad::kEither, ID_CLEAR},
    {Qt::Key_Insert, kAlt, KeyPad::kEither, ID_ADD},
    {Qt::Key_Delete, kAlt, KeyPad::kEither, ID_DELETE},
    {Qt::Key_Return, kAlt, KeyPad::kEither, ID_MODIFY},
    {Qt::Key_Enter, kAlt, KeyPad::kEither, ID_MODIFY},
    {Qt::Key_Return, kNone, KeyPad::kEither, ID_ENTER},
    {Qt::Key_Enter, kNone, KeyPad::kEither, ID_ENTER},
    {Qt::Key_R, kAlt, KeyPad::kMainOnly, ID_RECEIVE},
    {Qt::Key_S, kAlt, KeyPad::kMainOnly, ID_SEND},
    {Qt::Key_D, kAlt, KeyPad::kMainOnly, ID_DIRECT},
    {Qt::Key_M, kAlt, KeyPad::kMainOnly, ID_MONITOR},
    {Qt::Key_H, kAlt, KeyPad::kMainOnly, ID_HISTORY},
    {Qt::Key_F, kCtrl, KeyPad::kMainOnly, ID_ANALYSE_WAVE},
    {Qt::Key_M, kCtrl, KeyPad::kMainOnly, ID_SETUP},
    {Qt::Key_O, kCtrl, KeyPad::kMainOnly, ID_FILE_OPEN},
    {Qt::Key_S, kCtrl, KeyPad::kMainOnly, ID_FILE_SAVE},
    {Qt::Key_F1, kNone, KeyPad::kMainOnly, ID_HELP},
};

} // namespace

int AcceleratorCommand(const QKeyEvent& event)
{
    // The mask drops the keypad flag, which would otherwise make a keypad digit differ from kNone.
    // Meta stays in, so Meta+A matches no row.
    const Qt::KeyboardModifiers held =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    for (const Accelerator& a : kTable) {
        if (a.key != event.key() || a.modifiers != held)
            continue;
        // The "1" of the main keyboard has no keypad flag, so the kKeypadOnly row is passed over
        // and the result is 0; kEither rows pass on both sides.
        if ((a.pad == KeyPad::kKeypadOnly && !keypad) || (a.pad == KeyPad::kMainOnly && keypad))
            continue;
        return a.id;
    }
    // No row uses 0 as its id, so 0 can't be mistaken for a command.
    return 0;
}

} // namespace sorvel::gui
