// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace qm {

// The detail line under a failure: the source's name and when the failure was
// seen. Shared by the failed transcription and failed translation cards.
struct FailureDetail {
    // Empty when the line has no source label.
    QString source;
    // The time in the interface language (medium date, short time); empty
    // when the line has no time label.
    QString time;

    // Absent (both empty) when the source is blank and no time is known.
    static FailureDetail of(const QString& source, const std::optional<QDateTime>& seenAt);
    bool shown() const { return !source.isEmpty() || !time.isEmpty(); }
};

} // namespace qm
