// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command ids of the main window: the form's own commands and the framework's standard ones,
// as the menu and the accelerator table use them.

namespace sorvel::gui {

// Keypad keys.
constexpr int ID_KEY_1 = 32773;
constexpr int ID_KEY_2 = 32774;
constexpr int ID_KEY_3 = 32775;
constexpr int ID_KEY_4 = 32776;
constexpr int ID_KEY_5 = 32777;
constexpr int ID_KEY_6 = 32778;
constexpr int ID_KEY_7 = 32779;
constexpr int ID_KEY_8 = 32780;
constexpr int ID_KEY_9 = 32781;
constexpr int ID_KEY_0 = 32782;
constexpr int ID_KEY_STAR = 32783;
constexpr int ID_KEY_SHARP = 32784;
constexpr int ID_KEY_HYPHEN = 32785;
constexpr int ID_KEY_SPACE = 32786;
constexpr int ID_KEY_A = 32799;
constexpr int ID_KEY_B = 32800;
constexpr int ID_KEY_C = 32801;
constexpr int ID_KEY_D = 32802;

// The form's other commands.
constexpr int ID_SETUP = 32770;
constexpr int ID_ANALYSE_WAVE = 32772;
constexpr int ID_CLEAR = 32787;
constexpr int ID_ADD = 32788;
constexpr int ID_DELETE = 32789;
constexpr int ID_ENTER = 32790;
constexpr int ID_MODIFY = 32791;
constexpr int ID_SEND = 32792;
constexpr int ID_RECEIVE = 32793;
constexpr int ID_MONITOR = 32794;
constexpr int ID_HISTORY = 32795;
constexpr int ID_DIRECT = 32796;
constexpr int ID_VOICE_BROWSER = 32798;
constexpr int ID_COPY_ALL = 32803;
constexpr int ID_CUT_ALL = 32804;
constexpr int ID_PASTE = 32805;
constexpr int ID_CODE_WINDOW = 32806;

// The framework's standard commands.
constexpr int ID_FILE_OPEN = 0xE101;
constexpr int ID_FILE_SAVE = 0xE103;
constexpr int ID_APP_ABOUT = 0xE140;
constexpr int ID_APP_EXIT = 0xE141;
constexpr int ID_HELP_INDEX = 0xE142;
constexpr int ID_HELP_USING = 0xE143;
constexpr int ID_HELP = 0xE146;

} // namespace sorvel::gui
