// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSetupDlg.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "DialogInteger.h"
#include "common/MessageBox.h"
#include "common/QtText.h"
#include "res/DialogUnits.h"
#include "res/Texts.h"
#include "shell/SettingRanges.h"
#include "windows/help/HelpKey.h"

namespace sorvel::gui {
namespace {

// Edits a private copy of the settings record through number fields, radio groups and check boxes.
// Opening the dialog writes the copy into the controls. OK reads them into a second copy, first
// parsing the numbers and then checking their ranges, and replaces the private copy only when
// everything passes. The Field enumeration ties it together: it indexes both the table of field
// descriptions and the array of edits.
constexpr int kIdDialog = 103;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdGreat3Chr = 153;
constexpr int kIdVoiceSw = 154;

// One integer field: its control, its setting and its name in messages. Its accepted range
// is the setting's in kSettingRanges.
struct FieldSpec {
    int id;
    // A pointer to member lets the same loop or helper reach this field in whichever record is at
    // hand, m_settings when showing and the working copy when accepting.
    int16_t Settings::*setting;
    const char* caption; // UTF-8
};

// In the order the ranges are checked.
constexpr FieldSpec kFields[] = {
    {127, &Settings::Send_Mark, "　送信／ﾏｰｸ時間"},
    {128, &Settings::Send_Blank, "送信／ﾌﾞﾗﾝｸ時間"},
    {132, &Settings::Send_Direct, "送信／ﾀﾞｲﾚｸﾄ時間"},
    {137, &Settings::Receive_Cycle, "受信／受信周期"},
    {144, &Settings::Analize_SpaceTime, "受信／空白判定"},
    {157, &Settings::Voice_RegistTime, "受信／記録時間"},
    {164, &Settings::Voice_RegistMax, "受信／記録回数"},
};
// Calls RangeOf for each row at compile time, so a row added without a range stops the build
// instead of surfacing in CheckRange.
static_assert([] {
    for (const FieldSpec& field : kFields)
        RangeOf(field.setting); // not a constant expression for a field without a range
    return true;
}());

} // namespace

// The whole record is copied, so settings that have no control here pass through to Accepted()
// unchanged.
CSetupDlg::CSetupDlg(const sorvel::Settings& current, QWidget* parent) : QDialog(parent), m_settings(current)
{
    setWindowTitle(QStringLiteral("動作設定"));
    SetControlId(this, kIdDialog);
    setFont(DialogFont());
    AddHelpKey(this, QStringLiteral("settings"));
    CreateControls();
}

void CSetupDlg::CreateControls()
{
    const DialogUnits du(font());
    setFixedSize(du.Size(248, 210));

    // The template's group boxes have their title on the top line of the frame, half a line
    // into the box, which leaves room for the first control below it; the style's own title
    // above the frame would sit on that control and run into its line.
    const int halfLine = QFontMetrics(font()).height() / 2;
    // The dialog's own background, which the program may set apart from a group box's.
    const QString titleBackground = palette().color(QPalette::Window).name();
    // Each arg() call fills the lowest-numbered marker still left, so the calls must stay in the
    // order %1 to %4.
    const QString groupStyle =
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: %1px; }"
                       "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                       " left: %2px; padding: 0 %3px; background-color: %4; }")
            .arg(halfLine)
            .arg(du.X(4))
            .arg(du.X(1))
            .arg(titleBackground);
    // Boxes are children of the dialog, not containers of their controls, so all coordinates are
    // the dialog's. Later siblings are stacked on top, so a box must be created before whatever is
    // placed inside it.
    const auto group = [&](const char* text, int x, int y, int w, int h) {
        auto* box = new QGroupBox(QString::fromUtf8(text), this);
        box->setStyleSheet(groupStyle);
        du.Place(box, x, y, w, h);
    };
    const auto label = [&](const char* text, int x, int y, int w, int h) {
        du.Place(new QLabel(QString::fromUtf8(text), this), x, y, w, h);
    };
    const auto edit = [&](Field field, int x, int y, int w, int h) {
        auto* control = new QLineEdit(this);
        // The enumerator is the row number, so kFields and Field must keep the same order;
        // swapping two rows alone would tie an edit to the wrong setting.
        SetControlId(control, kFields[field].id);
        control->setAccessibleName(QString::fromUtf8(kFields[field].caption).trimmed());
        du.Place(control, x, y, w, h);
        m_edits[field] = control;
    };
    // Buttons join their group in call order, which is not the order of their ids: m_trigger
    // receives 129, 134, 130, 135, 131, 148, 149. The setting is exchanged as the group's index,
    // not as a control id.
    const auto radio = [&](RadioGroup& radios, int id, const char* text, int x, int y, int w, int h) {
        auto* button = new QRadioButton(QString::fromUtf8(text), this);
        SetControlId(button, id);
        du.Place(button, x, y, w, h);
        radios.Add(button);
    };
    const auto check = [&](int id, const char* text, int x, int y, int w, int h) {
        auto* box = new SwitchCheckBox(QString::fromUtf8(text), this);
        SetControlId(box, id);
        du.Place(box, x, y, w, h);
        return box;
    };

    // In the order of the template, which is also the tab order.
    group("送信時間設定", 10, 6, 82, 68);
    label("ﾏｰｸ", 15, 23, 15, 8);
    edit(kMark, 42, 20, 25, 13);
    label("msec", 69, 23, 19, 8);
    label("ﾌﾞﾗﾝｸ", 15, 40, 20, 8);
    edit(kBlank, 42, 38, 25, 13);
    label("msec", 69, 40, 19, 8);
    label("ﾀﾞｲﾚｸﾄ", 15, 58, 26, 8);
    edit(kDirect, 42, 56, 25, 13);
    label("msec", 69, 58, 19, 8);

    group("DTMF解析動作", 97, 6, 140, 68);
    group("トリガ", 102, 16, 83, 54);
    radio(m_trigger, 129, "無条件", 107, 26, 35, 10);
    radio(m_trigger, 134, "-5dB", 107, 36, 35, 10);
    radio(m_trigger, 130, "-10dB", 107, 46, 35, 10);
    radio(m_trigger, 135, "-15dB", 107, 56, 35, 10);
    radio(m_trigger, 131, "-20dB", 147, 36, 35, 10);
    radio(m_trigger, 148, "-25dB", 147, 46, 35, 10);
    radio(m_trigger, 149, "-30dB", 147, 56, 35, 10);
    group("解析ﾓｰﾄﾞ", 189, 16, 43, 54);
    radio(m_analysisMode, 140, "ﾚﾍﾞﾙ1", 194, 30, 35, 10);
    radio(m_analysisMode, 141, "ﾚﾍﾞﾙ2", 194, 41, 35, 10);
    radio(m_analysisMode, 152, "ﾚﾍﾞﾙ3", 194, 52, 35, 10);

    group("受信動作", 10, 80, 227, 103);
    label("録音周期", 15, 96, 35, 8);
    edit(kCycle, 51, 93, 25, 13);
    label("sec", 78, 96, 17, 8);
    label("空白判定", 109, 96, 34, 8);
    edit(kSpaceTime, 146, 93, 25, 13);
    label("sec", 173, 96, 15, 8);
    m_pGreat3Chr = check(kIdGreat3Chr, "3文字未満の受信ｺｰﾄﾞは、履歴ﾘｽﾄに記録しない", 19, 113, 180, 10);
    m_pVoiceSw = check(kIdVoiceSw, "DTMFｺｰﾄﾞ受信時に音声を記録", 19, 126, 126, 10);
    group("音声記録", 27, 137, 204, 40);
    radio(m_voiceMode, 155, "履歴ﾘｽﾄに記録するすべて", 33, 149, 106, 10);
    radio(m_voiceMode, 156, "番号帳に一致する場合のみ", 33, 160, 109, 10);
    label("記録時間", 161, 150, 33, 8);
    edit(kVoiceTime, 197, 148, 17, 12);
    label("sec", 215, 151, 15, 8);
    label("記録回数", 161, 163, 34, 8);
    edit(kVoiceMax, 197, 161, 17, 12);
    label("回", 215, 163, 10, 8);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, kIdOk);
    ok->setDefault(true);
    du.Place(ok, 135, 190, 45, 14);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    SetControlId(cancel, kIdCancel);
    du.Place(cancel, 190, 190, 45, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Until OK succeeds this is still the record given to the constructor.
sorvel::Settings CSetupDlg::Accepted() const
{
    return m_settings;
}

void CSetupDlg::setVisible(bool visible)
{
    // Loading only on the change from hidden to shown keeps a repeated show call from discarding
    // edits in progress.
    if (visible && !isVisible())
        ShowValues();
    QDialog::setVisible(visible);
}

void CSetupDlg::ShowValues()
{
    for (int field = 0; field < kFieldCount; ++field)
        m_edits[field]->setText(QString::number(m_settings.*kFields[field].setting));
    m_trigger.Show(m_settings.Receive_Trig);
    m_analysisMode.Show(m_settings.Analize_Mode);
    m_pGreat3Chr->Show(m_settings.Hist_Great3Chr);
    m_pVoiceSw->Show(m_settings.Voice_RegistSw);
    m_voiceMode.Show(m_settings.Voice_RegistMode);
    m_edits[kMark]->setFocus();
}

void CSetupDlg::accept()
{
    // Work goes into a copy, so any early return below leaves m_settings untouched.
    Settings values = m_settings;
    // The setting is passed by reference, so a successful parse lands directly in the working
    // copy.
    const auto take = [&](Field field) { return TakeInteger(field, values.*kFields[field].setting); };
    // The || stops at the first field that fails, so the user gets one message at a time. With
    // text in both fields that is no integer, the blank time is reported before the mark time.
    if (!take(kBlank) || !take(kMark))
        return;
    values.Receive_Trig = m_trigger.Index();
    if (!take(kCycle))
        return;
    values.Analize_Mode = m_analysisMode.Index();
    if (!take(kSpaceTime) || !take(kDirect))
        return;
    values.Hist_Great3Chr = m_pGreat3Chr->Value();
    values.Voice_RegistSw = m_pVoiceSw->Value();
    values.Voice_RegistMode = m_voiceMode.Index();
    if (!take(kVoiceTime) || !take(kVoiceMax))
        return;

    // Ranges are checked only once every field has parsed. A mark time out of range is therefore
    // reported after a non-integer record count, although its field comes first.
    for (int field = 0; field < kFieldCount; ++field) {
        if (!CheckRange(static_cast<Field>(field), values.*kFields[field].setting))
            return;
    }
    m_settings = values;
    QDialog::accept();
}

// On failure value is left alone, and the field gets the focus after the message closes.
bool CSetupDlg::TakeInteger(Field field, int16_t& value)
{
    // Numbers beyond 16 bits count as no integer: "40000" brings up this message, not the range
    // one. " 250 " gives 250, while "12x", an empty field and "-0" are refused.
    const std::optional<int16_t> parsed = ParseDialogInteger(m_edits[field]->text());
    if (!parsed) {
        MessageBox::Show(this, QStringLiteral("整数を入力してください。"), AppTitle(),
                         BoxIcon::kExclamation);
        FocusField(field);
        return false;
    }
    value = *parsed;
    return true;
}

bool CSetupDlg::CheckRange(Field field, int value)
{
    // Both limits are themselves accepted. The value comes in as int, widened from the 16-bit
    // setting.
    const SettingRange& limits = RangeOf(kFields[field].setting);
    if (value >= limits.low && value <= limits.high)
        return true;
    // The field's caption serves as the box title, since the text gives only the limits and not
    // which field is meant.
    MessageBox::Show(this,
                     QStringLiteral("指定数値が範囲外です。\n%1 から %2 の範囲の数値を入力してください。")
                         .arg(limits.low)
                         .arg(limits.high),
                     QString::fromUtf8(kFields[field].caption));
    FocusField(field);
    return false;
}

void CSetupDlg::FocusField(Field field)
{
    m_edits[field]->setFocus();
    // With everything selected, the next typed character replaces the rejected entry.
    m_edits[field]->selectAll();
}

} // namespace sorvel::gui
