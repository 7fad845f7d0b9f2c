// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"

#include <QString>

#include <optional>

namespace qm {

// A failure as a surface receives it: the failing part's message, and the
// cause when the part knew it, so the surface names the cause from it rather
// than from the message's words.
struct CausedFailure {
    QString message;
    std::optional<FailureCause> cause;

    friend bool operator==(const CausedFailure&, const CausedFailure&) = default;
};

// A failure told only in words from outside (a library's, a process's, a
// server's message): the cause those words name, read here, once, where the
// words enter, so that no surface further on reads them again. Any thread.
CausedFailure causedFailureOfWords(const QString& words);

// The actions that can help with `failure`: its cause's, or, for a failure of
// no known cause, Retry and support both.
FailureCauseActions failureActionsOf(const CausedFailure& failure);

// What a surface shows for `failure`, in the interface language: its cause's
// sentence when it carries one, else the surface's own text `fallbackKey` (an
// English key).
QString failureTextOr(const CausedFailure& failure, const QString& fallbackKey);

} // namespace qm
