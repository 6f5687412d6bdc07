// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What went wrong while loading or saving a code-book file, one value per message text.

namespace sorvel {

enum class BookError {
    kNone,
    kNotFound,    // file or path not found (loading, or a missing directory when saving)
    kReadDenied,  // access denied while loading: a directory there, a file in use
    kWriteDenied, // access denied while saving: a directory there, a file in use
    kReadForbidden,   // the file's permissions forbid reading it
    kDirectoryDenied, // the directory's permissions forbid writing there
    kReadOnlyDisk,    // the file system is mounted read-only
    kDiskFull,
    kReadError,   // other input/output error while loading
    kWriteError,  // other input/output error while saving
    kOpenFailed,  // any other failure to load: a damaged file, a file that is no file
    kSaveFailed,  // any other failure to save after the file was opened
    kBadFileName, // any other failure to open the file for saving
    kBookFull,    // the book already holds as many entries as the file's count can say
};

// The step an operating-system error happened in; the same error reads differently in each.
enum class BookStep { kLoad, kSaveOpen, kSaveWrite };

// The situation an errno value stands for in that step.
BookError BookErrorFromErrno(int err, BookStep step);

} // namespace sorvel
