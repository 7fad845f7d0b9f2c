// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/BoxedOptional.h"
#include "library/HistoryItemOutline.h"
#include "library/HistorySegment.h"
#include "library/HistorySource.h"
#include "library/VideoMetadata.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace qm {

// One kept transcript: its text, timings, origin and optional folder, video and
// media-file information. Stored as one JSON file named after `id`.
struct HistoryItem {
    QUuid id = QUuid::createUuid();
    QDateTime createdAt = QDateTime::currentDateTimeUtc();
    QString sourceName;
    HistorySource sourceType = HistorySource::file;
    std::optional<QString> language;
    QString model;
    QString text;
    std::vector<HistorySegment> segments;
    std::optional<QUuid> folderID;
    std::optional<QString> folderName;
    // On the heap: few items have it, and inline it was two thirds of every
    // listed item's size.
    BoxedOptional<VideoMetadata> videoMetadata;
    std::optional<QString> audioPath; // a plain file-system path
    // Set on a listed copy whose `text` and `segments` were left out (both
    // are then empty): HistoryStore::withBody() reads them. Never written:
    // encoding such a copy throws, so it cannot replace a record's text.
    std::optional<HistoryItemOutline> outline;

    // Absent optionals are left out; `createdAt` is written to the whole second.
    // Throws json::JsonError when a time or rating is not finite.
    QJsonObject toJson() const;
    // Unknown keys are ignored, null counts as absent; a missing required key,
    // a wrong type, an unknown source or a date in another form throws json::JsonError.
    static HistoryItem fromJson(const QJsonObject& object);

    // True without segments, or when the text and the segments joined with
    // spaces have the same words.
    bool segmentsMatchText() const;
    // Drops timing data that no longer agrees with the text: all segments when
    // they disagree with the text, a segment's words when they disagree with it.
    // Never changes a text.
    void normalizeText();

    // The text split at white space and line breaks, joined with single spaces,
    // in canonical composition so that equivalent spellings compare equal.
    static QString normalizedWords(const QString& text);
    static bool sameWords(const QString& a, const QString& b);

    // Whether `text` and `segments` are at hand (not left out).
    bool hasBody() const { return !outline; }
    // The number of segments and the end of the last one, with or without
    // the body at hand.
    int segmentCount() const;
    float lastSegmentEnd() const;
    // About what the text and segments take in memory, in bytes.
    qint64 bodyBytes() const;
    // This item without its text and segments, with their outline.
    HistoryItem outlined() const;

    bool operator==(const HistoryItem&) const = default;
};

size_t qHash(const HistoryItem& item, size_t seed = 0);

} // namespace qm
