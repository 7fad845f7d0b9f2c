// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TechnicalRecordControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

class FakeTechnicalRecordControl final : public TechnicalRecordControl, public CallRecorder {
public:
    explicit FakeTechnicalRecordControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("technicalRecord", journal)
    {
    }
    QList<Event> events;

    // Appends an event and publishes the change.
    void add(Event event)
    {
        events.append(std::move(event));
        emit changed();
    }

    State state() const override { return {events}; }
    void clear() override
    {
        events.clear();
        record("clear");
        emit changed();
    }
};

} // namespace qm::test
