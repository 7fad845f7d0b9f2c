// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistoryItem.h"

#include "base/IsoDate.h"
#include "base/text/Graphemes.h"
#include "base/Json.h"
#include "base/JsonFields.h"
#include "library/internal/BlankItem.h"
#include "library/internal/RecordHash.h"
#include "library/internal/RecordJson.h"

#include <QJsonArray>

namespace qm {

using namespace library;

// Converts a transcript record to and from JSON, keeps its timings in step with its text, and
// makes light copies for listing. An item either holds its body or carries an outline in its
// place; the size and count methods answer from the outline when there is one, while encoding
// refuses such a copy. normalizeText() relies on segmentsMatchText(), and both compare through
// sameWords(), so spacing and equivalent Unicode spellings do not count as differences.
QJsonObject HistoryItem::toJson() const
{
    // A copy without its text would replace the record's text with nothing.
    if (outline)
        throw json::JsonError("the item's text and segments were left out of this copy");
    QJsonArray segmentList;
    for (const HistorySegment& segment : segments)
        segmentList.append(segment.toJson());
    QJsonObject object{
        {QStringLiteral("id"), uuidText(id)},
        {QStringLiteral("createdAt"), isodate::write(createdAt)},
        {QStringLiteral("sourceName"), sourceName},
        {QStringLiteral("sourceType"), historySourceRawValue(sourceType)},
        {QStringLiteral("model"), model},
        {QStringLiteral("text"), text},
        {QStringLiteral("segments"), segmentList},
    };
    insertOptional(object, QStringLiteral("language"), language);
    if (folderID)
        object.insert(QStringLiteral("folderID"), uuidText(*folderID));
    insertOptional(object, QStringLiteral("folderName"), folderName);
    if (videoMetadata)
        object.insert(QStringLiteral("videoMetadata"), videoMetadata->toJson());
    insertOptional(object, QStringLiteral("audioPath"), audioPath);
    return object;
}

namespace {

QDateTime requireDate(const QJsonObject& object, const QString& key)
{
    const auto date = isodate::parse(json::requireString(object, key));
    // The dereference below depends on throwFieldError leaving by an exception.
    if (!date)
        json::throwFieldError(key, "is not an ISO 8601 date");
    return *date;
}

std::vector<HistorySegment> requireSegments(const QJsonObject& object)
{
    std::vector<HistorySegment> segments;
    for (const QJsonValue& segment : json::requireArray(object, QStringLiteral("segments"))) {
        // toObject() would turn a non-object into an empty object, so the wrong type is caught
        // here and reported against "segments".
        if (!segment.isObject())
            json::throwFieldError(QStringLiteral("segments"), "is not an array of objects");
        segments.push_back(HistorySegment::fromJson(segment.toObject()));
    }
    return segments;
}

} // namespace

// Decoding does not compare the text with the segments; historyfile::withBody() calls
// normalizeText() after reading for that.
HistoryItem HistoryItem::fromJson(const QJsonObject& object)
{
    // The new item starts with a random id and the current time; both keys are required, so
    // neither default survives a successful decode.
    HistoryItem item;
    item.id = requireUuid(object, QStringLiteral("id"));
    item.createdAt = requireDate(object, QStringLiteral("createdAt"));
    item.sourceName = json::requireString(object, QStringLiteral("sourceName"));
    item.sourceType = json::requireEnum(object, QStringLiteral("sourceType"), historySourceFromRawValue);
    item.language = json::optionalString(object, QStringLiteral("language"));
    item.model = json::requireString(object, QStringLiteral("model"));
    item.text = json::requireString(object, QStringLiteral("text"));
    item.segments = requireSegments(object);
    item.folderID = optionalUuid(object, QStringLiteral("folderID"));
    item.folderName = json::optionalString(object, QStringLiteral("folderName"));
    const QJsonValue video = object.value(QStringLiteral("videoMetadata"));
    if (!video.isUndefined() && !video.isNull()) {
        if (!video.isObject())
            json::throwFieldError(QStringLiteral("videoMetadata"), "is not an object");
        item.videoMetadata = VideoMetadata::fromJson(video.toObject());
    }
    item.audioPath = json::optionalString(object, QStringLiteral("audioPath"));
    return item;
}

QString HistoryItem::normalizedWords(const QString& text)
{
    // simplified() splits at exactly the Unicode white-space characters, line
    // separators included, and joins the pieces with single spaces.
    return text.simplified().normalized(QString::NormalizationForm_C);
}

bool HistoryItem::sameWords(const QString& a, const QString& b)
{
    // Equal texts need no normalising: a library's start compares every
    // record's text with its segments', which are mostly the same.
    return a == b || normalizedWords(a) == normalizedWords(b);
}

bool HistoryItem::segmentsMatchText() const
{
    if (segments.empty())
        return true;
    QStringList texts;
    for (const HistorySegment& segment : segments)
        texts.append(segment.text);
    // Doubled spaces from the join do no harm: "Hello " and "world" match the text "Hello world".
    // A word split across two segments does not match, as "Hel" and "lo" become "Hel lo".
    return sameWords(text, texts.join(QLatin1Char(' ')));
}

void HistoryItem::normalizeText()
{
    // Segments are checked first, because dropping them drops their words as well. An outlined
    // copy has no segments and passes through unchanged.
    if (!segmentsMatchText()) {
        segments.clear();
        return;
    }
    for (HistorySegment& segment : segments) {
        if (!segment.words || segment.words->empty())
            continue;
        QString joined;
        // Words are joined without a separator, unlike segments, so each must bring its own
        // spacing: " Hello" and " world" match "Hello world", but "Hello" and "world" become
        // "Helloworld" and the words are dropped.
        for (const HistoryWord& word : *segment.words)
            joined += word.word;
        if (!sameWords(joined, segment.text))
            segment.words.reset();
    }
}

namespace {

// The longest stretch of the text a row's preview is made from.
constexpr qsizetype outlineTextLength = 600;

} // namespace

int HistoryItem::segmentCount() const
{
    return outline ? outline->segmentCount : int(segments.size());
}

float HistoryItem::lastSegmentEnd() const
{
    if (outline)
        return outline->lastSegmentEnd;
    return segments.empty() ? 0 : segments.back().end;
}

// A five-character text with one segment of the same text and one five-character word counts 42 +
// 106 + 74 = 222 bytes. Speaker ids are not counted.
qint64 HistoryItem::bodyBytes() const
{
    if (outline)
        return outline->bodyBytes;
    // The characters and about what each string and element costs besides.
    qint64 bytes = 2 * text.size() + 32;
    for (const HistorySegment& segment : segments) {
        bytes += 2 * segment.text.size() + 96;
        if (segment.words) {
            for (const HistoryWord& word : *segment.words)
                bytes += 2 * word.word.size() + 64;
        }
    }
    return bytes;
}

HistoryItem HistoryItem::outlined() const
{
    // Outlining an outline again would take the preview from the empty text and lose the one
    // already kept.
    if (outline)
        return *this;
    HistoryItem copy = library::blankItem();
    copy.id = id;
    copy.createdAt = createdAt;
    copy.sourceName = sourceName;
    copy.sourceType = sourceType;
    copy.language = language;
    copy.model = model;
    copy.folderID = folderID;
    copy.folderName = folderName;
    copy.videoMetadata = videoMetadata;
    copy.audioPath = audioPath;
    // The counts are taken from this item, which still has its body, not from the copy. Cutting at
    // graphemes keeps a base letter together with its combining marks.
    copy.outline = HistoryItemOutline{leadingGraphemes(text, outlineTextLength).toUtf8(), segmentCount(), lastSegmentEnd(), bodyBytes()};
    return copy;
}

} // namespace qm

namespace qm {

// The outline is left out of the hash although operator== compares it: equal items still hash
// alike, and copies that differ only there merely collide.
size_t qHash(const HistoryItem& item, size_t seed)
{
    seed = qHashMulti(seed, item.id, item.createdAt, item.sourceName, static_cast<int>(item.sourceType), item.model, item.text);
    seed = library::hashOf(item.language, seed);
    seed = library::hashOf(item.segments, seed);
    seed = library::hashOf(item.folderID, seed);
    seed = library::hashOf(item.folderName, seed);
    seed = library::hashOf(item.videoMetadata, seed);
    return library::hashOf(item.audioPath, seed);
}

} // namespace qm
