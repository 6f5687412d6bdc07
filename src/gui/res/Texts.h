// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts and limits that more than one window uses, in one place so that they cannot
// drift apart. The captions are the engine's own, which its messages carry too.

#include <QString>

namespace sorvel::gui {

// The caption of the program's message boxes other than its error boxes: "Sorvelintaka".
QString AppTitle();
// The caption of the program's error boxes: "エラー".
QString ErrorCaption();
// The filter of the wave-file dialogs (analysis, saving a voice record), in FileDialog's form.
QString WaveFileFilter();
// The message for a field longer than maxBytes: "%1 文字以内で入力してください。".
QString TooLongMessage(int maxBytes);

// The longest code, in bytes, that reading the form takes without a warning, that the entry
// dialogs accept and that the code window holds.
constexpr int kMaxCodeBytes = 512;

} // namespace sorvel::gui
