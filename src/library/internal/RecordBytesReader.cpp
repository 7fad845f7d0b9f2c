// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/RecordBytesReader.h"

#include "base/IsoDate.h"
#include "base/Json.h"
#include "library/internal/BlankItem.h"
#include "library/internal/JsonByteCursor.h"
#include "library/internal/RecordJson.h"

#include <span>
#include <string_view>

namespace qm::library {

namespace {

// The members of each kind of object, and which of them are required: the
// fields HistoryItem, HistorySegment and HistoryWord read.
enum ItemField {
    // Each enumerator is both the index of its name in itemFields and the number of its bit in the
    // masks, so the two lists must keep the same order: createdAt is 1 in both.
    audioPath,
    createdAt,
    folderID,
    folderName,
    id,
    language,
    model,
    segments,
    sourceName,
    sourceType,
    text,
    videoMetadata,
};
constexpr std::string_view itemFields[] = {"audioPath", "createdAt", "folderID", "folderName", "id", "language",
    "model", "segments", "sourceName", "sourceType", "text", "videoMetadata"};
// The members left out here may be missing from a record: audioPath, folderID, folderName,
// language and videoMetadata.
constexpr unsigned requiredItemFields
    = 1u << createdAt | 1u << id | 1u << model | 1u << segments | 1u << sourceName | 1u << sourceType | 1u << text;

// These enumerators share one scope with the item's, hence the longer names: segmentText is 3
// here, while the item's text is 10. The order again follows the names below.
enum SegmentField { segmentEnd, speakerId, segmentStart, segmentText, words };
constexpr std::string_view segmentFields[] = {"end", "speakerId", "start", "text", "words"};
constexpr unsigned requiredSegmentFields = 1u << segmentEnd | 1u << segmentStart | 1u << segmentText;

enum WordField { wordEnd, wordStart, wordText };
constexpr std::string_view wordFields[] = {"end", "start", "word"};
constexpr unsigned requiredWordFields = 1u << wordEnd | 1u << wordStart | 1u << wordText;

// The index of the key in `names`, which is also its enumerator, or -1 for a key that is not
// listed. The comparison is exact, so case counts.
int fieldIndex(std::span<const std::string_view> names, QByteArrayView key)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::string_view(key.data(), std::size_t(key.size())) == names[i])
            return int(i);
    }
    return -1;
}

// An object's members, each read by `member(field)`: false for a key not in
// `names`, one given twice (Qt's parser keeps the last), a member `member`
// does not take, or a required one missing.
template <typename Member>
bool readObject(JsonByteCursor& json, std::span<const std::string_view> names, unsigned required, Member member)
{
    if (!json.take('{'))
        return false;
    unsigned seen = 0;
    // An empty object skips the loop and passes only if nothing is required.
    if (!json.take('}')) {
        do {
            const std::optional<QByteArrayView> key = json.key();
            const int field = key ? fieldIndex(names, *key) : -1;
            // The order of the tests matters: a negative field must be refused before it is used
            // as a shift, and a repeated key before `member` would overwrite the first value.
            // `member` has to take exactly the value, leaving the cursor at the comma or closing
            // brace.
            if (field < 0 || (seen >> field & 1u) != 0 || !member(field))
                return false;
            seen |= 1u << field;
        } while (json.take(','));
        if (!json.take('}'))
            return false;
    }
    // For a word with only "end" and "start", seen is 0b011 while 0b111 is required, so the object
    // is refused.
    return (seen & required) == required;
}

// Calls `element` once for each value; it must both read the value and store it. After a comma
// another element has to follow, so with the element readers used here "[{...},]" fails.
template <typename Element>
bool readArray(JsonByteCursor& json, Element element)
{
    if (!json.take('['))
        return false;
    if (json.take(']'))
        return true;
    do {
        if (!element())
            return false;
    } while (json.take(','));
    return json.take(']');
}

// Leaves `into` untouched when the string cannot be taken.
bool readString(JsonByteCursor& json, QString& into)
{
    std::optional<QString> value = json.string();
    if (!value)
        return false;
    into = std::move(*value);
    return true;
}

// Null counts as absent.
bool readOptionalString(JsonByteCursor& json, std::optional<QString>& into)
{
    // `into` keeps what it held, just as when the member is missing, so both forms give the same
    // item.
    if (json.takeNull())
        return true;
    std::optional<QString> value = json.string();
    into = std::move(value);
    return into.has_value();
}

// A time or rating, as the record's reader takes the double to a float.
bool readFloat(JsonByteCursor& json, float& into)
{
    const std::optional<double> value = json.number();
    if (value)
        into = static_cast<float>(*value);
    return value.has_value();
}

// None stands both for a string the cursor does not take and for one that bareUuid refuses; the
// callers treat the two alike.
std::optional<QUuid> readUuid(JsonByteCursor& json)
{
    const std::optional<QString> value = json.string();
    return value ? bareUuid(*value) : std::nullopt;
}

bool readWords(JsonByteCursor& json, std::optional<std::vector<HistoryWord>>& into)
{
    if (json.takeNull())
        return true;
    // Made before the array is read, so that "[]" gives an empty list, while null leaves the
    // optional as it was.
    into.emplace();
    return readArray(json, [&] {
        HistoryWord word;
        const bool taken = readObject(json, wordFields, requiredWordFields, [&](int field) {
            switch (field) {
            case wordEnd: return readFloat(json, word.end);
            case wordStart: return readFloat(json, word.start);
            default: return readString(json, word.word);
            }
        });
        // A word that failed halfway is added too, but the false returned next travels up to read,
        // which then drops the whole item.
        into->push_back(std::move(word));
        return taken;
    });
}

bool readSegment(JsonByteCursor& json, HistorySegment& segment)
{
    return readObject(json, segmentFields, requiredSegmentFields, [&](int field) {
        switch (field) {
        case segmentEnd: return readFloat(json, segment.end);
        case speakerId: return readOptionalString(json, segment.speakerId);
        case segmentStart: return readFloat(json, segment.start);
        case segmentText: return readString(json, segment.text);
        default: return readWords(json, segment.words);
        }
    });
}

bool readSegments(JsonByteCursor& json, std::vector<HistorySegment>& into)
{
    return readArray(json, [&] {
        // The segment is added first and filled in place, without moving its text and words
        // afterwards. The reference stays valid because nothing else grows the list while that
        // segment is read.
        into.emplace_back();
        return readSegment(json, into.back());
    });
}

// Rare enough to be read by Qt's parser alone, from the object's own bytes:
// a value parses alike on its own and within its document.
bool readVideoMetadata(JsonByteCursor& json, BoxedOptional<VideoMetadata>& into)
{
    if (json.takeNull())
        return true;
    const std::optional<QByteArrayView> bytes = json.objectBytes();
    if (!bytes)
        return false;
    // objectBytes only finds the matching brace, so errors inside the object first show here. An
    // exception becomes false like any other refusal and does not leave the reader.
    try {
        into = VideoMetadata::fromJson(json::parseObject(bytes->toByteArray()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool readItemField(JsonByteCursor& json, int field, HistoryItem& item)
{
    switch (field) {
    case audioPath: return readOptionalString(json, item.audioPath);
    case createdAt: {
        const std::optional<QString> value = json.string();
        const std::optional<QDateTime> time = value ? isodate::parse(*value) : std::nullopt;
        // The null time only fills the field on failure; the false returned below keeps such an
        // item from reaching the caller.
        item.createdAt = time.value_or(QDateTime());
        return time.has_value();
    }
    case folderID:
        // Null has to be answered before the assignment, since afterwards an empty folderID means
        // an id that could not be read.
        if (json.takeNull())
            return true;
        item.folderID = readUuid(json);
        return item.folderID.has_value();
    case folderName: return readOptionalString(json, item.folderName);
    case id: {
        const std::optional<QUuid> value = readUuid(json);
        item.id = value.value_or(QUuid());
        return value.has_value();
    }
    case language: return readOptionalString(json, item.language);
    case model: return readString(json, item.model);
    case segments: return readSegments(json, item.segments);
    case sourceName: return readString(json, item.sourceName);
    case sourceType: {
        const std::optional<QString> value = json.string();
        const std::optional<HistorySource> source = value ? historySourceFromRawValue(*value) : std::nullopt;
        // A source name that is not known refuses the whole record; `file` is just a filler here,
        // not a fallback the caller could see.
        item.sourceType = source.value_or(HistorySource::file);
        return source.has_value();
    }
    case text: return readString(json, item.text);
    // Only videoMetadata is left for this branch, as fieldIndex gives no number past the names
    // listed. A member added to the enum needs a case of its own, or its value would be read as
    // metadata.
    default: return readVideoMetadata(json, item.videoMetadata);
    }
}

} // namespace

// All or nothing: the item comes back only if every member was taken, and a partly filled one is
// never returned.
std::optional<HistoryItem> RecordBytesReader::read(QByteArrayView bytes)
{
    JsonByteCursor json(bytes);
    // Members missing from the record keep the values the blank item starts with.
    HistoryItem item = blankItem();
    const bool whole = readObject(
        json, itemFields, requiredItemFields, [&](int field) { return readItemField(json, field, item); });
    // The end is checked as well, so a complete object followed by anything but white space is
    // refused.
    if (!whole || !json.atEnd())
        return std::nullopt;
    return item;
}

} // namespace qm::library
