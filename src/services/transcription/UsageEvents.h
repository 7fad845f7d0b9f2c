// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>

namespace qm {

// Where the transcription service's local usage events go: a dotted
// lower-case name, numbers and text tags. Recording returns at once and never
// fails the caller. Any thread.
class UsageEvents {
public:
    virtual ~UsageEvents() = default;
    virtual void record(const QString& name, const QMap<QString, double>& numbers,
                        const QMap<QString, QString>& tags) = 0;
};

} // namespace qm
