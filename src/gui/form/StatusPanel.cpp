// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/StatusPanel.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStringList>

#include "common/QtText.h"

namespace sorvel::gui {

namespace {

constexpr int kLabelGap = 16; // from a lamp's left edge to its label

QString StateText(const std::optional<sorvel::LampColour>& colour)
{
    if (!colour || *colour == sorvel::kLampOff)
        return QStringLiteral("消灯");
    if (*colour == sorvel::kLampBlue)
        return QStringLiteral("点灯(青)");
    if (*colour == sorvel::kLampGrey)
        return QStringLiteral("点灯(灰色)");
    if (*colour == sorvel::kLampYellow)
        return QStringLiteral("点灯(黄)");
    return QStringLiteral("点灯(赤)");
}

// The status edit shows lines; the engine writes and compares its text with "\r\n" breaks.
QString ForEdit(const std::string& text)
{
    QString shown = FromCp932(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

} // namespace

StatusPanel::StatusPanel(std::function<void()> draw, QPlainTextEdit& statusText, QWidget* parent)
    : QWidget(parent), m_draw(std::move(draw)), m_statusText(statusText)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("状態表示"));
    const QFontMetrics metrics(font());
    const int last = sorvel::kLampCount - 1;
    setGeometry(0, 0,
                sorvel::kLampX[last] + kLabelGap + metrics.horizontalAdvance(QString::fromLatin1(sorvel::kLampLabel[last])) + 2,
                sorvel::kLampBottom + metrics.height() / 2 + 2);
    connect(&statusText, &QPlainTextEdit::textChanged, this, &StatusPanel::Describe);
    Describe();
}

QRect StatusPanel::LampRect(int index)
{
    // The circle's bounding square with its outline.
    return QRect(sorvel::kLampX[index], sorvel::kLampTop, sorvel::kLampDiameter + 1, sorvel::kLampDiameter + 1);
}

void StatusPanel::DrawLamp(sorvel::Lamp lamp, sorvel::LampColour colour)
{
    const auto i = static_cast<std::size_t>(lamp);
    const bool changed = m_wanted[i] != colour;
    m_wanted[i] = colour;
    if (changed)
        Describe();
    // From inside a paint the lamp is painted right after; a lamp outside that paint is
    // asked for there.
    if (!m_bPainting && m_onScreen[i] != colour)
        update(LampRect(static_cast<int>(i)));
}

void StatusPanel::SetStatusText(const std::string& text)
{
    const QString shown = ForEdit(text);
    if (m_statusText.toPlainText() != shown)
        m_statusText.setPlainText(shown);
}

std::string StatusPanel::StatusText() const
{
    QString text = m_statusText.toPlainText();
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return ToCp932(text);
}

void StatusPanel::ResetStatusText(const std::string& text)
{
    m_statusText.setPlainText(ForEdit(text));
}

sorvel::LampColour StatusPanel::Lamp(sorvel::Lamp lamp) const
{
    return m_wanted[static_cast<std::size_t>(lamp)].value_or(sorvel::kLampOff);
}

void StatusPanel::paintEvent(QPaintEvent* event)
{
    m_bPainting = true;
    m_draw();
    m_bPainting = false;
    if (!m_wanted[0])
        return; // nothing shows until the engine has drawn the panel once

    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    const QFontMetrics metrics(font());
    const int h = metrics.height();
    for (int i = 0; i < sorvel::kLampCount; ++i) {
        const int x = sorvel::kLampX[i];
        const sorvel::LampColour c = m_wanted[static_cast<std::size_t>(i)].value_or(sorvel::kLampOff);
        painter.setBrush(QColor(c.r, c.g, c.b));
        // The rectangle's right and bottom edges lie outside the circle, as with the platform's
        // ellipse.
        painter.drawEllipse(QRect(x, sorvel::kLampTop, sorvel::kLampDiameter - 1, sorvel::kLampDiameter - 1));
        const int top = (sorvel::kLampTop + sorvel::kLampBottom) / 2 - h / 2;
        painter.drawText(QPoint(x + kLabelGap, top + metrics.ascent()), QString::fromLatin1(sorvel::kLampLabel[i]));

        // Only a paint that covered the whole lamp put its colour on the screen.
        const QRect lampRect = LampRect(i);
        if (QRegion(lampRect).subtracted(event->region()).isEmpty())
            m_onScreen[static_cast<std::size_t>(i)] = m_wanted[static_cast<std::size_t>(i)];
        else if (m_onScreen[static_cast<std::size_t>(i)] != m_wanted[static_cast<std::size_t>(i)])
            update(lampRect);
    }
}

void StatusPanel::Describe()
{
    QStringList parts;
    for (int i = 0; i < sorvel::kLampCount; ++i)
        parts << QString::fromLatin1(sorvel::kLampLabel[i]) + QLatin1Char(' ') +
                     StateText(m_wanted[static_cast<std::size_t>(i)]);
    const QStringList lines = m_statusText.toPlainText().split(QLatin1Char('\n'));
    parts << QStringLiteral("Time: ") + lines.value(0).trimmed();
    parts << QStringLiteral("Buffer: ") + lines.value(1).trimmed();
    const QString text = parts.join(QStringLiteral("、"));
    if (text != accessibleDescription())
        setAccessibleDescription(text);
}

} // namespace sorvel::gui
