// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/FormTemplate.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "res/DialogUnits.h"

namespace sorvel::gui {

namespace {

using K = FormControlKind;

// Builds a form's controls from a table of ids, kinds, captions and rectangles. Each row becomes a
// child widget owned by the form, then gets its font, place, accessible name and, last, its id.
// Widgets are created in table order, which is also Qt's default tab order, so moving a row
// changes how the focus travels. A second table, matched by id, replaces the names that captions
// can't supply.
constexpr FormControl kControls[] = {
    {IDC_CODE, K::kCodeEdit, "", 11, 27, 232, 12},         {IDC_EXP, K::kButton, "exp", 245, 27, 17, 12},
    {IDC_KEY_1, K::kButton, "1", 10, 45, 23, 18},          {IDC_KEY_2, K::kButton, "2", 35, 45, 22, 18},
    {IDC_KEY_3, K::kButton, "3", 59, 45, 23, 18},          {IDC_KEY_4, K::kButton, "4", 10, 65, 23, 18},
    {IDC_KEY_5, K::kButton, "5", 35, 65, 22, 18},          {IDC_KEY_6, K::kButton, "6", 59, 65, 23, 18},
    {IDC_KEY_7, K::kButton, "7", 10, 85, 23, 18},          {IDC_KEY_8, K::kButton, "8", 35, 85, 22, 18},
    {IDC_KEY_9, K::kButton, "9", 59, 85, 23, 18},          {IDC_KEY_STAR, K::kButton, "*", 10, 105, 23, 18},
    {IDC_KEY_0, K::kButton, "0", 35, 105, 22, 18},         {IDC_KEY_SHARP, K::kButton, "#", 59, 105, 23, 18},
    {IDC_KEY_A, K::kButton, "A", 84, 45, 22, 18},          {IDC_KEY_B, K::kButton, "B", 84, 65, 22, 18},
    {IDC_KEY_C, K::kButton, "C", 84, 85, 22, 18},          {IDC_KEY_D, K::kButton, "D", 84, 105, 22, 18},
    {IDC_KEY_SPACE, K::kButton, "ｽﾍﾟｰｽ", 10, 125, 23, 13}, {IDC_KEY_HYPHEN, K::kButton, "-", 35, 125, 22, 13},
    {IDC_CLEAR, K::kButton, "ｸﾘｱ", 59, 125, 47, 13},       {IDC_ADD, K::kButton, "追加", 112, 45, 20, 12},
    {IDC_DELETE, K::kButton, "削除", 134, 45, 20, 12},     {IDC_SET, K::kButton, "ｾｯﾄ", 112, 58, 20, 12},
    {IDC_MODIFY, K::kButton, "修正", 134, 58, 20, 12},     {IDC_RECEIVE, K::kButton, "受信", 112, 75, 42, 15},
    {IDC_HISTORY, K::kButton, "履歴", 112, 90, 42, 10},    {IDC_MONITOR, K::kButton, "ﾓﾆﾀ", 112, 100, 42, 10},
    {IDC_DIRECT, K::kButton, "ﾀﾞｲﾚｸﾄ", 112, 114, 42, 10},  {IDC_SEND, K::kButton, "送信", 112, 124, 42, 14},
    {IDC_LIST, K::kListBox, "", 158, 45, 105, 93},         {-1, K::kStatic, "Time:\nBuffer:", 191, 5, 27, 21},
    {IDC_STATUS, K::kStatusEdit, "", 221, 5, 41, 21},
};

// Names for the controls without a label of their own and for the abbreviated labels, and
// what the abbreviated buttons do; every other control is named by its label.
struct Explanation {
    int id;
    const char* name; // UTF-8
    const char* tip;  // UTF-8, null for none
};

constexpr Explanation kExplained[] = {
    {IDC_CODE, "送受信コード", nullptr},
    {IDC_EXP, "拡張窓", "拡張窓：コードを大きな窓で表示・編集"},
    {IDC_KEY_SPACE, "ｽﾍﾟｰｽ", "ポーズ文字（_）を入力"},
    {IDC_SET, "セット", "選択した項目のコードをコード欄にセット"},
    {IDC_MONITOR, "録音モニタ", "録音モニタの表示／非表示"},
    {IDC_DIRECT, "ダイレクト", "ダイレクトモード：キーを押すとその音を送信"},
    {IDC_LIST, "番号帳", nullptr},
    {IDC_STATUS, "受信時間とバッファ", nullptr},
};

void Explain(QWidget* widget, const FormControl& control)
{
    // The caption is the fallback name; its line break becomes a space, so the static label is
    // named "Time: Buffer:". The code field, the list and the status box have empty captions and
    // depend on their rows in kExplained.
    QString name = QString::fromUtf8(control.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (const Explanation& e : kExplained) {
        if (e.id != control.id)
            continue;
        name = QString::fromUtf8(e.name);
        if (e.tip != nullptr)
            widget->setToolTip(QString::fromUtf8(e.tip));
    }
    widget->setAccessibleName(name);
}

QWidget* CreateControl(const FormControl& control, QWidget* form)
{
    // Only buttons and the static label use the caption; the edits and the list start empty.
    const QString text = QString::fromUtf8(control.text);
    switch (control.kind) {
    case K::kButton: {
        auto* button = new QPushButton(text, form);
        // Buttons of a form never take Enter for themselves: Enter is the form's command.
        button->setAutoDefault(false);
        return button;
    }
    case K::kCodeEdit: return new QLineEdit(form);
    case K::kStatusEdit: {
        auto* edit = new QPlainTextEdit(form);
        edit->setReadOnly(true);
        edit->setFrameShape(QFrame::NoFrame);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Without wrapping, a long line is clipped at the right instead of pushing the line below
        // it out of the box.
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        // The default margin would take space from a small box: with base units of 8 and 16 it is
        // 41 × 8 / 4 = 82 pixels wide and 21 × 16 / 8 = 42 high.
        edit->document()->setDocumentMargin(0);
        return edit;
    }
    case K::kListBox: return new QListWidget(form);
    case K::kStatic: {
        auto* label = new QLabel(text, form);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    }
    // Reached only by a kind without a case. CreateFormControls uses the result unchecked, so a
    // new kind needs its case here.
    return nullptr;
}

} // namespace

void CreateFormControls(QWidget* form)
{
    // One converter serves all rows and measures the same font the widgets get, so boxes and
    // captions scale together.
    const DialogUnits units(DialogFont());
    for (const FormControl& control : kControls) {
        QWidget* widget = CreateControl(control, form);
        widget->setFont(DialogFont());
        // With base units of 8 and 16, key "1" at 10, 45, 23, 18 lands at x 20, y 90, 46 pixels
        // wide and 36 high.
        units.Place(widget, control.x, control.y, control.width, control.height);
        Explain(widget, control);
        // The static label's -1 is no id, so it gets no object name and FindControl can't return
        // it.
        if (control.id >= 0)
            SetControlId(widget, control.id);
    }
}

} // namespace sorvel::gui
