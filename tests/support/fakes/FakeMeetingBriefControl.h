// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/MeetingBriefControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Records "meetingBrief.cancel".
class FakeMeetingBriefControl final : public MeetingBriefControl, public CallRecorder {
public:
    explicit FakeMeetingBriefControl(std::shared_ptr<QStringList> journal = {}) : CallRecorder("meetingBrief", journal) {}
    void cancel() override { record(QStringLiteral("cancel")); }
};

} // namespace qm::test
