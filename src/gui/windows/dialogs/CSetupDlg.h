// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings dialog: send timings and reception settings, with each number checked for
// being an integer and for its range before the dialog accepts.

#include <QDialog>
#include <array>

#include "RadioGroup.h"
#include "SwitchCheckBox.h"
#include "shell/Settings.h"

class QLineEdit;

namespace sorvel::gui {

class CSetupDlg : public QDialog {
  public:
    // current: a settings record whose twelve dialog fields hold the values to show
    CSetupDlg(const sorvel::Settings& current, QWidget* parent = nullptr);

    // current with the twelve fields replaced by the values accepted on OK
    sorvel::Settings Accepted() const;

    void setVisible(bool visible) override;
    void accept() override;

  private:
    enum Field { kMark, kBlank, kDirect, kCycle, kSpaceTime, kVoiceTime, kVoiceMax, kFieldCount };

    void CreateControls();
    void ShowValues();
    bool TakeInteger(Field field, int16_t& value);
    bool CheckRange(Field field, int value);
    void FocusField(Field field);

    sorvel::Settings m_settings;
    std::array<QLineEdit*, kFieldCount> m_edits{};
    RadioGroup m_trigger;
    RadioGroup m_analysisMode;
    RadioGroup m_voiceMode;
    SwitchCheckBox* m_pGreat3Chr = nullptr;
    SwitchCheckBox* m_pVoiceSw = nullptr;
};

} // namespace sorvel::gui
