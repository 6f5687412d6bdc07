// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five lamps of the status panel, painted on the form from the colours the engine gives:
// 14-pixel circles on the line y = 15-29, each with its label to the right. The panel knows
// which colour each lamp shows on the screen and repaints a lamp whenever the engine's colour
// differs from it, whatever else was painted meanwhile. For screen readers it describes the
// lamps' states and the time/buffer text beside them. To the engine it is the status panel:
// the lamps and the time/buffer box.

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/StatusLamps.h"
#include "engine/StatusPanelView.h"

class QPlainTextEdit;

namespace sorvel::gui {

class StatusPanel : public QWidget, public sorvel::StatusPanelView {
    Q_OBJECT
  public:
    // draw: the engine redraws the whole panel (every paint asks it, as a paint message would).
    // statusText: the time/buffer box, written by the engine and read for the description.
    StatusPanel(std::function<void()> draw, QPlainTextEdit& statusText, QWidget* parent);

    // StatusPanelView
    void DrawLamp(sorvel::Lamp lamp, sorvel::LampColour colour) override;
    // Replaces the time/buffer text when it differs from the one shown.
    void SetStatusText(const std::string& text) override;

    // The colour the engine gave last; off before it first drew.
    sorvel::LampColour Lamp(sorvel::Lamp lamp) const;
    // The form exchange: the time/buffer text as the engine writes it ("\r\n" breaks, CP932),
    // and put back whole.
    std::string StatusText() const;
    void ResetStatusText(const std::string& text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    static QRect LampRect(int index);
    void Describe();

    std::function<void()> m_draw;
    QPlainTextEdit& m_statusText;
    std::array<std::optional<sorvel::LampColour>, sorvel::kLampCount> m_wanted;   // from the engine
    std::array<std::optional<sorvel::LampColour>, sorvel::kLampCount> m_onScreen; // as painted
    bool m_bPainting = false; // the engine draws from inside paintEvent
};

} // namespace sorvel::gui
