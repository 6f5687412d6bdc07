// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main form's template (dialog 101): every control with its resource id, kind, text and
// place in dialog units.

class QWidget;

namespace sorvel::gui {

enum class FormControlKind { kButton, kCodeEdit, kStatusEdit, kListBox, kStatic };

struct FormControl {
    int id; // -1 for the static label
    FormControlKind kind;
    const char* text; // UTF-8
    int x, y, width, height;
};

constexpr int kFormWidthDlu = 265;
constexpr int kFormHeightDlu = 138;

// Control ids of the form.
constexpr int IDC_CODE = 102;
constexpr int IDC_EXP = 178;
constexpr int IDC_KEY_1 = 101;
constexpr int IDC_KEY_2 = 103;
constexpr int IDC_KEY_3 = 104;
constexpr int IDC_KEY_4 = 105;
constexpr int IDC_KEY_5 = 106;
constexpr int IDC_KEY_6 = 107;
constexpr int IDC_KEY_7 = 108;
constexpr int IDC_KEY_8 = 109;
constexpr int IDC_KEY_9 = 110;
constexpr int IDC_KEY_STAR = 111;
constexpr int IDC_KEY_0 = 112;
constexpr int IDC_KEY_SHARP = 113;
constexpr int IDC_KEY_A = 176;
constexpr int IDC_KEY_B = 173;
constexpr int IDC_KEY_C = 174;
constexpr int IDC_KEY_D = 175;
constexpr int IDC_KEY_SPACE = 120;
constexpr int IDC_KEY_HYPHEN = 122;
constexpr int IDC_CLEAR = 124;
constexpr int IDC_ADD = 114;
constexpr int IDC_DELETE = 115;
constexpr int IDC_SET = 116;
constexpr int IDC_MODIFY = 123;
constexpr int IDC_RECEIVE = 117;
constexpr int IDC_HISTORY = 147;
constexpr int IDC_MONITOR = 138;
constexpr int IDC_DIRECT = 119;
constexpr int IDC_SEND = 118;
constexpr int IDC_LIST = 121;
constexpr int IDC_STATUS = 133;

// Creates the template's controls on the form, each placed and given its id.
void CreateFormControls(QWidget* form);

} // namespace sorvel::gui
