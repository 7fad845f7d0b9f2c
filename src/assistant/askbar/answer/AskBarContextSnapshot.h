// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/askbar/answer/AskBarTrackedContextSnapshot.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// What the user was listening to and tracking at a submit, copied on the main
// thread so that the context can be prepared anywhere without touching the
// live objects.
struct AskBarContextSnapshot {
    std::optional<AskBarTrackedContextSnapshot> tracked;
    // Present exactly when Listen mode was running.
    std::optional<QUuid> liveSessionID;
    QString liveTitle;
    QString liveTranscript; // empty when no session runs
    // The last chunk's time in the same form as a tracked revision.
    std::optional<QString> liveRevision;

    friend bool operator==(const AskBarContextSnapshot&, const AskBarContextSnapshot&) = default;
};

} // namespace qm
