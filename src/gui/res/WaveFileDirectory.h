// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The directory the wave-file dialogs start in next time (`Default_directory`), one rule for
// every window that asks for a wave file: the chosen path up to its last '/', "/" for a file
// in the root, empty for a bare name; a directory longer than the profile can hold is cut to
// that length, as loading the profile cuts it.

#include <string>

namespace sorvel::gui {

std::string WaveFileDirectory(const std::string& chosenPath);
// Default_directory = WaveFileDirectory(chosenPath).
void KeepWaveFileDirectory(const std::string& chosenPath);

} // namespace sorvel::gui
