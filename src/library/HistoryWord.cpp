// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistoryWord.h"

#include "base/JsonFields.h"
#include "library/internal/RecordHash.h"
#include "library/internal/RecordJson.h"

namespace qm {

// Converts one timed word to and from a JSON object with the fields word, start and end, and
// hashes it over the same three members that equality compares, so equal words hash alike.
QJsonObject HistoryWord::toJson() const
{
    return QJsonObject{
        {QStringLiteral("word"), word},
        {QStringLiteral("start"), library::floatJsonNumber(start, QStringLiteral("start"))},
        {QStringLiteral("end"), library::floatJsonNumber(end, QStringLiteral("end"))},
    };
}

HistoryWord HistoryWord::fromJson(const QJsonObject& object)
{
    // These keys must stay the ones toJson writes, or words already written no longer read back.
    return HistoryWord{
        json::requireString(object, QStringLiteral("word")),
        library::requireFloat(object, QStringLiteral("start")),
        library::requireFloat(object, QStringLiteral("end")),
    };
}

} // namespace qm

namespace qm {

size_t qHash(const HistoryWord& word, size_t seed)
{
    return qHashMulti(seed, word.word, word.start, word.end);
}

} // namespace qm
