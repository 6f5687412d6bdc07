// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A save killed half-way leaves its new file beside the one it was to replace (see
// AtomicFile). The next start removes those of this program whose process is gone: the name
// says which process wrote it, and nothing else is touched.

#include <filesystem>

namespace sorvel {

// Removes ".sorvel-<pid>-<n>.tmp" (and the older ".sorvel-<pid>-<n>.wav.tmp") regular files
// in dir whose process no longer runs; how many were removed.
int RemoveStaleTemporaryFiles(const std::filesystem::path& dir);

} // namespace sorvel
