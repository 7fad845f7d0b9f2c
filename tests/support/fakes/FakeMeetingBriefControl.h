// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/MeetingBriefControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Records "meetingBrief.summarize(<title>)" and "meetingBrief.cancel"; hands
// over the sheet a test sets, none by default.
class FakeMeetingBriefControl final : public MeetingBriefControl, public CallRecorder {
public:
    explicit FakeMeetingBriefControl(std::shared_ptr<QStringList> journal = {}) : CallRecorder("meetingBrief", journal) {}
    void summarize(const QString& text, const QString& title) override
    {
        lastText = text;
        record(QStringLiteral("summarize(%1)").arg(title));
    }
    void cancel() override { record(QStringLiteral("cancel")); }
    Sheet sheet() const override { return shownSheet; }

    QString lastText;
    Sheet shownSheet;
};

} // namespace qm::test
