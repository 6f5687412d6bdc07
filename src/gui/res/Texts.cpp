// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/Texts.h"

#include "common/QtText.h"
#include "engine/EngineMessages.h"

namespace sorvel::gui {

// Supplies shared captions and messages as QString, decoding the engine's captions from CP932 and
// building the others from literals.
QString AppTitle()
{
    return FromCp932(sorvel::kAppTitle);
}

QString ErrorCaption()
{
    return FromCp932(sorvel::kErrorCaption);
}

QString WaveFileFilter()
{
    return QStringLiteral("Wave Files(*.WAV)|*.wav|All Files(*.*)|*.*|");
}

QString TooLongMessage(int maxBytes)
{
    return QStringLiteral("%1 文字以内で入力してください。").arg(maxBytes);
}

} // namespace sorvel::gui
