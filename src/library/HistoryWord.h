// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

namespace qm {

// One timed word. `word` carries its own leading space when the engine gave
// one, so a segment's words join with no separator.
struct HistoryWord {
    QString word;
    float start = 0;
    float end = 0;

    QJsonObject toJson() const; // throws json::JsonError on a non-finite time
    static HistoryWord fromJson(const QJsonObject& object);
    bool operator==(const HistoryWord&) const = default;
};

size_t qHash(const HistoryWord& word, size_t seed = 0);

} // namespace qm
