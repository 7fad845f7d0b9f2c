// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "library/view/MeetingBriefControl.h"

namespace qm {

// Stands in while the build has no meeting brief: nothing is ever written, so
// there is nothing to stop and no sheet to show.
class NullMeetingBriefControl final : public NullRole<MeetingBriefControl> {
public:
    NullMeetingBriefControl() : NullRole(QStringLiteral("the meeting brief")) {}

    void summarize(const QString&, const QString&) override { noteUse(); }
    void cancel() override { noteUse(); }
    Sheet sheet() const override { return {}; }
};

} // namespace qm
