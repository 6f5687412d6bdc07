// SPDX-License-Identifier: GPL-3.0-or-later
#include "codebook/BookError.h"

#include <cerrno>

namespace sorvel {

namespace {

enum class ErrnoKind { kNotFound, kPermission, kReadOnly, kAccess, kDiskFull, kBadName, kIo };

ErrnoKind Classify(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR: return ErrnoKind::kNotFound;
    case EACCES:
    case EPERM: return ErrnoKind::kPermission;
    case EROFS: return ErrnoKind::kReadOnly;
    case EISDIR: // a directory in the file's place: the platform denied access to it
    case EBUSY:
    case ETXTBSY: return ErrnoKind::kAccess;
    case ENOSPC:
    case EDQUOT: return ErrnoKind::kDiskFull;
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case EILSEQ: return ErrnoKind::kBadName;
    default: return ErrnoKind::kIo;
    }
}

} // namespace

BookError BookErrorFromErrno(int err, BookStep step)
{
    const bool load = step == BookStep::kLoad;
    switch (Classify(err)) {
    case ErrnoKind::kNotFound: return BookError::kNotFound;
    case ErrnoKind::kAccess: return load ? BookError::kReadDenied : BookError::kWriteDenied;
    // Saving creates a new file beside the old one, so it is the directory that refuses.
    case ErrnoKind::kPermission: return load ? BookError::kReadForbidden : BookError::kDirectoryDenied;
    case ErrnoKind::kReadOnly: return load ? BookError::kReadForbidden : BookError::kReadOnlyDisk;
    case ErrnoKind::kDiskFull: return BookError::kDiskFull;
    case ErrnoKind::kBadName:
        switch (step) {
        case BookStep::kLoad: return BookError::kOpenFailed;
        case BookStep::kSaveOpen: return BookError::kBadFileName;
        case BookStep::kSaveWrite: return BookError::kSaveFailed;
        }
        break;
    case ErrnoKind::kIo: break;
    }
    return load ? BookError::kReadError : BookError::kWriteError;
}

} // namespace sorvel
