// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/UserMessageError.h"

#include <utility>

namespace qm::YtDlpProvisioner {

// Every failure the helper's provisioning raises itself: a sentence for the
// user in the interface language, or the fixed word "Cancelled" (never
// translated, since callers compare it literally).
class ProvisionError : public UserMessageError {
public:
    // Where a failure of the wheel's download came from, for a caller that
    // treats them apart: the tests of the real package index skip, saying
    // which, when the index lacked the release, refused or could not be
    // reached, and fail when it served something else than the pin.
    enum class Cause {
        other,       // any failure that is not one of those below
        missing,     // the index answered without the pinned release or file
        refused,     // the index answered with an error status
        unreachable, // the index could not be reached, or did not answer in time
        mismatch,    // what arrived is not the pinned wheel (pip's digest check or the application's)
    };

    explicit ProvisionError(const QString& message, Cause cause = Cause::other, QString answer = {},
                            std::optional<FailureCause> failure = std::nullopt)
        : UserMessageError(message, failure)
        , m_cause(cause)
        , m_answer(std::move(answer))
    {
    }

    explicit ProvisionError(FailureCause failure, Cause cause = Cause::other, QString answer = {})
        : UserMessageError(failure)
        , m_cause(cause)
        , m_answer(std::move(answer))
    {
    }
    static ProvisionError cancelled() { return ProvisionError(QStringLiteral("Cancelled")); }

    Cause cause() const { return m_cause; }
    // What pip said (its last line, untranslated) when the download failed in
    // it; empty otherwise.
    const QString& answer() const { return m_answer; }

private:
    Cause m_cause;
    QString m_answer;
};

} // namespace qm::YtDlpProvisioner
