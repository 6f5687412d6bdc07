#pragma once
// Replacing a file's whole contents so that a crash or a full disk leaves either the old
// file or the new one, never a mixture.

#include <filesystem>
#include <string_view>

namespace sorvel {

// Writes bytes to a new file beside path, flushes it and renames it over path. The parent
// directory is created when missing; a symbolic link at path is followed, so the link stays
// and its target gets the new contents; an existing file keeps its permission bits.
// Returns false, with the old file untouched, when any step fails.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace sorvel
