// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistorySegment.h"

#include "base/Json.h"
#include "base/JsonFields.h"
#include "library/internal/RecordHash.h"
#include "library/internal/RecordJson.h"


namespace qm {

// Converts one timed segment to and from JSON and hashes it. Start, end and text are written
// unconditionally and required on reading, while the speaker and the words are optional. The words
// are nested records, converted through the shared record helpers, so a segment carries its word
// timings with it.
QJsonObject HistorySegment::toJson() const
{
    QJsonObject object{
        {QStringLiteral("start"), library::floatJsonNumber(start, QStringLiteral("start"))},
        {QStringLiteral("end"), library::floatJsonNumber(end, QStringLiteral("end"))},
        {QStringLiteral("text"), text},
    };
    library::insertOptional(object, QStringLiteral("speakerId"), speakerId);
    library::insertOptionalRecords(object, QStringLiteral("words"), words);
    return object;
}

HistorySegment HistorySegment::fromJson(const QJsonObject& object)
{
    HistorySegment segment;
    segment.start = library::requireFloat(object, QStringLiteral("start"));
    segment.end = library::requireFloat(object, QStringLiteral("end"));
    segment.text = json::requireString(object, QStringLiteral("text"));
    segment.speakerId = json::optionalString(object, QStringLiteral("speakerId"));
    segment.words = library::optionalRecords<HistoryWord>(object, QStringLiteral("words"));
    return segment;
}

} // namespace qm

namespace qm {

// The seed is passed through all five fields that operator== compares, so a new field that is
// compared can be added here too.
size_t qHash(const HistorySegment& segment, size_t seed)
{
    seed = qHashMulti(seed, segment.start, segment.end, segment.text);
    seed = library::hashOf(segment.speakerId, seed);
    return library::hashOf(segment.words, seed);
}

} // namespace qm
