// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

namespace qm {

// The local technical record (event names with numbers and short tags, never
// the user's text), as the settings show it: its pending events and their
// deletion. `changed` follows every change of the events. Main thread only.
class TechnicalRecordControl : public QObject, public FeatureRole {
    Q_OBJECT

public:
    struct Event {
        QDateTime at;
        QString name;
        QMap<QString, double> numbers;
        QMap<QString, QString> tags;
        bool operator==(const Event&) const = default;
    };

    struct State {
        // Oldest first.
        QList<Event> events;
    };

    using QObject::QObject;

    virtual State state() const = 0;
    // Empties the record and deletes its file; a file that was never written
    // is no failure.
    virtual void clear() = 0;

signals:
    void changed();
};

} // namespace qm
