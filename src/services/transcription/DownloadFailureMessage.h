// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <QString>

#include <exception>

namespace qm {

// The user texts of a failed model download or preparation.
class DownloadFailureMessage {
public:
    // The text for `error`, in the interface language: a dropped connection,
    // no connection, a host that stopped answering, a stopped download, a full
    // disk, a refused download, else the error's own description, with the
    // advice to press Install again only where that can get further.
    static QString forError(const std::exception_ptr& error);
    // The same text with the cause of the failure: a refused download's, or
    // the one the error's description names (the host's, the HTTP client's or
    // a library's words, read here once, where they enter); none for the
    // failures the text itself explains.
    static CausedFailure failureOf(const std::exception_ptr& error);
    // Whether `error` says the disk ran out of space: the system's ENOSPC, the
    // model installer's out-of-space error, or a description that names it
    // ("no space", "недостаточно места").
    static bool isOutOfSpace(const std::exception_ptr& error);
    // The error's description in the interface language.
    static QString localizedDescription(const std::exception_ptr& error);
};

} // namespace qm
