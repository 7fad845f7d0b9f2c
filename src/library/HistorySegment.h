// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryWord.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace qm {

// One timed piece of a transcript, in seconds from the start of the media.
struct HistorySegment {
    float start = 0;
    float end = 0;
    QString text;
    std::optional<QString> speakerId;
    std::optional<std::vector<HistoryWord>> words;

    QJsonObject toJson() const; // throws json::JsonError on a non-finite time
    static HistorySegment fromJson(const QJsonObject& object);
    bool operator==(const HistorySegment&) const = default;
};

size_t qHash(const HistorySegment& segment, size_t seed = 0);

} // namespace qm
