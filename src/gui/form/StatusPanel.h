// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five lamps of the status panel, painted on the form from the colours the engine gives:
// 14-pixel circles on the line y = 15-29, each with its label to the right. The panel knows
// which colour each lamp shows on the screen and repaints a lamp whenever the engine's colour
// differs from it, whatever else was painted meanwhile. For screen readers it describes the
// lamps' states and the time/buffer text beside them.

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "engine/StatusLamps.h"

class QPlainTextEdit;

namespace sorvel::gui {

class StatusPanel : public QWidget {
    Q_OBJECT
  public:
    // draw: the engine redraws the whole panel (every paint asks it, as a paint message would).
    // statusText: the time/buffer box, read for the description.
    StatusPanel(std::function<void()> draw, const QPlainTextEdit& statusText, QWidget* parent);

    void SetLamp(sorvel::Lamp lamp, sorvel::LampColour colour);
    // The colour the engine gave last; off before it first drew.
    sorvel::LampColour Lamp(sorvel::Lamp lamp) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    static QRect LampRect(int index);
    void Describe();

    std::function<void()> m_draw;
    const QPlainTextEdit& m_statusText;
    std::array<std::optional<sorvel::LampColour>, sorvel::kLampCount> m_wanted;   // from the engine
    std::array<std::optional<sorvel::LampColour>, sorvel::kLampCount> m_onScreen; // as painted
    bool m_bPainting = false; // the engine draws from inside paintEvent
};

} // namespace sorvel::gui
