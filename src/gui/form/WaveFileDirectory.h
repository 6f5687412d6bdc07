#pragma once
// The directory the wave-file dialog starts in next time, from the path chosen this time:
// the path up to its last '/', "/" for a file in the root, empty for a bare name; at most
// the length the profile can hold.

#include <string>

namespace sorvel::gui {

std::string WaveFileDirectory(const std::string& chosenPath);

} // namespace sorvel::gui
