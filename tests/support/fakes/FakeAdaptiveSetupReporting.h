// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/AdaptiveSetupReporting.h"
#include "models/adaptive/TelemetryFailureCode.h"

#include <QList>
#include <QStringList>

namespace qm::test {

// Keeps every usage event and product-health report of the setup (main thread).
class FakeAdaptiveSetupReporting final : public AdaptiveSetupReporting {
public:
    // One `recordEvent` call, kept whole. The order of the members matters: `recordEvent` fills
    // them by position.
    struct Event {
        QString name;
        QMap<QString, double> numbers;
        QMap<QString, QString> tags;
    };

    void recordEvent(const QString& name, const QMap<QString, double>& numbers,
                     const QMap<QString, QString>& tags) override
    {
        events.append({name, numbers, tags});
    }
    void reportModelReady() override { ++modelsReady; }
    void reportOperationFailure(const std::exception_ptr& error) override
    {
        // Turned into its code at once, so a test compares texts and does not have to rethrow the
        // exception.
        operationFailures.append(telemetryFailureCode(error));
    }

    QList<Event> named(const QString& name) const
    {
        // Copies in the order of recording; empty when no event has that name.
        QList<Event> found;
        for (const Event& event : events) {
            if (event.name == name)
                found.append(event);
        }
        return found;
    }
    QStringList names() const
    {
        // One entry per event, repeats included, so a test can check both the order and the number
        // of events.
        QStringList found;
        for (const Event& event : events)
            found.append(event.name);
        return found;
    }

    QList<Event> events;
    int modelsReady = 0;
    QStringList operationFailures;
};

} // namespace qm::test
