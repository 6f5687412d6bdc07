#pragma once
// The five lamps of the status panel, painted on the form from the colours the engine gave
// last: 14-pixel circles on the line y = 15-29, each with its label to the right. Nothing is
// painted before the engine first draws.

#include <QFont>
#include <array>

#include "engine/StatusLamps.h"

class QPainter;

namespace sorvel::gui {

class StatusLampPainter {
  public:
    StatusLampPainter();

    void SetColour(sorvel::Lamp lamp, sorvel::LampColour colour);
    void Paint(QPainter& painter, const QFont& font) const;

  private:
    std::array<sorvel::LampColour, sorvel::kLampCount> m_colours;
    bool m_bShown = false; // nothing shows until the engine has drawn the panel once
};

} // namespace sorvel::gui
