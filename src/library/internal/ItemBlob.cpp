// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/ItemBlob.h"
#include "library/internal/BlankItem.h"
#include "library/internal/Leb128.h"

#include <QtEndian>

#include <cstring>

namespace qm::library {

namespace {

// A field added to one of these types must be written and read here too; the
// sizes stop the build until it is.
static_assert(sizeof(HistoryWord) == 32, "store the new field of HistoryWord in the item blob");
static_assert(sizeof(HistorySegment) == 96, "store the new field of HistorySegment in the item blob");
static_assert(sizeof(VideoMetadata) == 624, "store the new field of VideoMetadata in the item blob");
static_assert(sizeof(HistoryItem) == 304, "store the new field of HistoryItem in the item blob");

// The blob is read back only on this computer: numbers are kept in their
// memory form and read with plain copies, many times faster than a stream
// over a buffer. Texts are kept in UTF-8, half the bytes of most transcripts'
// UTF-16; one that UTF-8 cannot hold exactly (a lone surrogate) is kept in
// UTF-16, told apart by the top bit of its length.
constexpr quint32 utf16Text = 0x8000'0000;

class Writer {
public:
    template <typename Number>
    void number(Number value) { m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void text(const QString& value)
    {
        if (value.isValidUtf16()) {
            const QByteArray utf8 = value.toUtf8();
            number(quint32(utf8.size()));
            m_bytes.append(utf8);
            return;
        }
        number(quint32(value.size()) | utf16Text);
        m_bytes.append(reinterpret_cast<const char*>(value.constData()), value.size() * qsizetype(sizeof(QChar)));
    }
    // UTF-8 bytes as they are, in the form text() gives a valid text.
    void utf8Text(QByteArrayView bytes)
    {
        number(quint32(bytes.size()));
        m_bytes.append(bytes.data(), bytes.size());
    }
    // A small number in LEB128, a byte for most.
    void varint(quint64 value) { appendLeb128(m_bytes, value); }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_at(bytes.data()), m_end(bytes.data() + bytes.size()) {}
    template <typename Number>
    void number(Number& value)
    {
        if (!take(sizeof value))
            return;
        std::memcpy(&value, m_at - sizeof value, sizeof value);
    }
    void text(QString& value)
    {
        const StoredText stored = storedText();
        if (stored.utf16)
            value = QString(stored.utf16->data(), stored.utf16->size());
        else if (stored.utf8)
            value = QString::fromUtf8(*stored.utf8);
    }
    // The bytes of a text kept in UTF-8; none for one kept in UTF-16.
    std::optional<QByteArrayView> utf8Text() { return storedText().utf8; }
    // A text as UTF-8 bytes, whichever form it was kept in.
    void utf8Text(QByteArray& value)
    {
        const StoredText stored = storedText();
        if (stored.utf16)
            value = stored.utf16->toUtf8();
        else if (stored.utf8)
            value = stored.utf8->toByteArray();
    }
    void varint(quint64& value)
    {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (!take(1))
                return;
            const auto byte = static_cast<unsigned char>(m_at[-1]);
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return;
        }
        m_ok = false;
    }
    bool isWhole() const { return m_ok && m_at == m_end; }
    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }

private:
    // A text in the form it was kept in: one of the two, or neither for a cut blob.
    struct StoredText {
        std::optional<QByteArrayView> utf8;
        std::optional<QStringView> utf16;
    };
    StoredText storedText()
    {
        quint32 size = 0;
        number(size);
        if (size & utf16Text) {
            const qsizetype units = qsizetype(size & ~utf16Text);
            if (!take(units * qsizetype(sizeof(QChar))))
                return {};
            return {std::nullopt, QStringView(reinterpret_cast<const QChar*>(m_at - units * qsizetype(sizeof(QChar))), units)};
        }
        if (!take(qsizetype(size)))
            return {};
        return {QByteArrayView(m_at - qsizetype(size), qsizetype(size)), std::nullopt};
    }
    bool take(qsizetype count)
    {
        if (!m_ok || count > m_end - m_at) {
            m_ok = false;
            return false;
        }
        m_at += count;
        return true;
    }
    const char* m_at;
    const char* m_end;
    bool m_ok = true;
};

// Declared first: the templates below find each other and these by ordinary lookup.
template <typename T>
void put(Writer& out, const std::optional<T>& value);
template <typename T>
void get(Reader& in, std::optional<T>& value);
template <typename T>
void put(Writer& out, const std::vector<T>& values);
template <typename T>
void get(Reader& in, std::vector<T>& values);
void put(Writer& out, const HistorySegment& segment);
void get(Reader& in, HistorySegment& segment);
void put(Writer& out, const HistoryItemOutline& outline);
void get(Reader& in, HistoryItemOutline& outline);
void put(Writer& out, const VideoMetadata::Chapter& chapter);
void get(Reader& in, VideoMetadata::Chapter& chapter);
void put(Writer& out, const VideoMetadata& metadata);
void get(Reader& in, VideoMetadata& metadata);

void put(Writer& out, const QString& value) { out.text(value); }
void get(Reader& in, QString& value) { in.text(value); }
void put(Writer& out, const QStringList& values)
{
    out.number(quint32(values.size()));
    for (const QString& value : values)
        out.text(value);
}
void get(Reader& in, QStringList& values)
{
    quint32 count = 0;
    in.number(count);
    values.clear();
    for (quint32 i = 0; i < count && in.ok(); ++i)
        in.text(values.emplace_back());
}
void put(Writer& out, const QUuid& value)
{
    const QByteArray bytes = value.toRfc4122();
    out.number(quint64(qFromBigEndian<quint64>(bytes.constData())));
    out.number(quint64(qFromBigEndian<quint64>(bytes.constData() + 8)));
}
void get(Reader& in, QUuid& value)
{
    quint64 high = 0;
    quint64 low = 0;
    in.number(high);
    in.number(low);
    char bytes[16];
    qToBigEndian(high, bytes);
    qToBigEndian(low, bytes + 8);
    value = QUuid::fromRfc4122(QByteArrayView(bytes, 16));
}
void put(Writer& out, const QDateTime& value)
{
    // Records hold UTC times; another kind keeps its instant and offset.
    const bool utc = value.timeSpec() == Qt::UTC;
    out.number(qint64(value.toMSecsSinceEpoch()));
    out.number(qint32(utc ? -1 : value.offsetFromUtc()));
}
void get(Reader& in, QDateTime& value)
{
    qint64 milliseconds = 0;
    qint32 offset = 0;
    in.number(milliseconds);
    in.number(offset);
    value = offset == -1 ? QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC)
                         : QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::OffsetFromUTC, offset);
}
void put(Writer& out, qint64 value) { out.number(value); }
void get(Reader& in, qint64& value) { in.number(value); }
void put(Writer& out, double value) { out.number(value); }
void get(Reader& in, double& value) { in.number(value); }

void put(Writer& out, const HistoryWord& word)
{
    out.text(word.word);
    out.number(word.start);
    out.number(word.end);
}
void get(Reader& in, HistoryWord& word)
{
    in.text(word.word);
    in.number(word.start);
    in.number(word.end);
}

template <typename T>
void put(Writer& out, const std::vector<T>& values)
{
    out.number(quint32(values.size()));
    for (const T& value : values)
        put(out, value);
}

template <typename T>
void get(Reader& in, std::vector<T>& values)
{
    quint32 count = 0;
    in.number(count);
    values.clear();
    for (quint32 i = 0; i < count && in.ok(); ++i)
        get(in, values.emplace_back());
}

void put(Writer& out, const HistorySegment& segment)
{
    out.number(segment.start);
    out.number(segment.end);
    out.text(segment.text);
    put(out, segment.speakerId);
    put(out, segment.words);
}
void get(Reader& in, HistorySegment& segment)
{
    in.number(segment.start);
    in.number(segment.end);
    in.text(segment.text);
    get(in, segment.speakerId);
    get(in, segment.words);
}

// The segments of a text that is theirs joined with spaces: each keeps the
// length of its piece instead of the piece, and its start only when it is
// not the end of the segment before, as in most transcripts. Whether it has
// a speaker and words, and how many, go in one small number first.
namespace piece {
constexpr quint64 startsAtEndBefore = 1;
constexpr quint64 hasSpeaker = 2;
constexpr quint64 hasWords = 4;
constexpr int wordsShift = 3;
} // namespace piece

bool sameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void putPieces(Writer& out, const std::vector<HistorySegment>& segments)
{
    out.number(quint32(segments.size()));
    const HistorySegment* before = nullptr;
    for (const HistorySegment& segment : segments) {
        const bool continues = before && sameFloat(segment.start, before->end);
        const quint64 words = segment.words ? quint64(segment.words->size()) : 0;
        out.varint(words << piece::wordsShift | (continues ? piece::startsAtEndBefore : 0)
            | (segment.speakerId ? piece::hasSpeaker : 0) | (segment.words ? piece::hasWords : 0));
        if (!continues)
            out.number(segment.start);
        out.number(segment.end);
        out.varint(quint64(segment.text.size()));
        if (segment.speakerId)
            out.text(*segment.speakerId);
        if (segment.words) {
            for (const HistoryWord& word : *segment.words)
                put(out, word);
        }
        before = &segment;
    }
}
void getPieces(Reader& in, const QString& text, std::vector<HistorySegment>& segments)
{
    quint32 count = 0;
    in.number(count);
    segments.clear();
    qsizetype at = 0;
    for (quint32 i = 0; i < count && in.ok(); ++i) {
        quint64 shape = 0;
        quint64 length = 0;
        in.varint(shape);
        const quint64 words = shape >> piece::wordsShift;
        // The first has no segment before; words are counted only when there are some.
        if (((shape & piece::startsAtEndBefore) && i == 0) || (!(shape & piece::hasWords) && words > 0)) {
            in.fail();
            return;
        }
        HistorySegment& segment = segments.emplace_back();
        if (shape & piece::startsAtEndBefore)
            segment.start = segments[i - 1].end;
        else
            in.number(segment.start);
        in.number(segment.end);
        in.varint(length);
        // After a segment that ends at the text's end `at` is one past it:
        // nothing more of the text is left for a segment that follows.
        if (!in.ok() || at > text.size() || length > quint64(text.size() - at)) {
            in.fail();
            return;
        }
        segment.text = text.mid(at, qsizetype(length));
        at += qsizetype(length) + 1; // and the space between two
        if (shape & piece::hasSpeaker)
            in.text(segment.speakerId.emplace());
        if (shape & piece::hasWords)
            segment.words.emplace();
        for (quint64 w = 0; w < words && in.ok(); ++w)
            get(in, segment.words->emplace_back());
    }
}

void put(Writer& out, const HistoryItemOutline& outline)
{
    out.utf8Text(outline.leadingUtf8);
    out.number(qint32(outline.segmentCount));
    out.number(outline.lastSegmentEnd);
    out.number(outline.bodyBytes);
}
void get(Reader& in, HistoryItemOutline& outline)
{
    qint32 count = 0;
    in.utf8Text(outline.leadingUtf8);
    in.number(count);
    outline.segmentCount = count;
    in.number(outline.lastSegmentEnd);
    in.number(outline.bodyBytes);
}

void put(Writer& out, const VideoMetadata::Chapter& chapter)
{
    put(out, chapter.startTime);
    put(out, chapter.endTime);
    put(out, chapter.title);
}
void get(Reader& in, VideoMetadata::Chapter& chapter)
{
    get(in, chapter.startTime);
    get(in, chapter.endTime);
    get(in, chapter.title);
}

// Every field of the metadata in declaration order, for writing and reading alike.
template <typename Metadata, typename Field>
void eachField(Metadata& m, Field field)
{
    field(m.title), field(m.description), field(m.uploader), field(m.uploaderURL), field(m.channel);
    field(m.channelID), field(m.channelURL), field(m.uploadDate), field(m.duration), field(m.viewCount);
    field(m.likeCount), field(m.dislikeCount), field(m.commentCount), field(m.averageRating), field(m.ageLimit);
    field(m.language), field(m.tags), field(m.categories), field(m.thumbnailURL), field(m.webpageURL);
    field(m.extractor), field(m.extractorKey), field(m.chapters);
}

void put(Writer& out, const VideoMetadata& metadata)
{
    eachField(metadata, [&](const auto& value) { put(out, value); });
}
void get(Reader& in, VideoMetadata& metadata)
{
    eachField(metadata, [&](auto& value) { get(in, value); });
}

template <typename T>
void put(Writer& out, const std::optional<T>& value)
{
    out.number(quint8(value.has_value()));
    if (value)
        put(out, *value);
}

template <typename T>
void get(Reader& in, std::optional<T>& value)
{
    quint8 present = 0;
    in.number(present);
    value.reset();
    if (present)
        get(in, value.emplace());
}

// Written as std::optional is: the blob does not depend on where the value lives.
void put(Writer& out, const BoxedOptional<VideoMetadata>& value)
{
    out.number(quint8(value.has_value()));
    if (value)
        put(out, *value);
}

void get(Reader& in, BoxedOptional<VideoMetadata>& value)
{
    quint8 present = 0;
    in.number(present);
    value.reset();
    if (present)
        get(in, value.emplace());
}

constexpr quint32 blobMagic = 0x514d4936; // "QMI6"

QString segmentsJoined(const std::vector<HistorySegment>& segments)
{
    qsizetype length = 0;
    for (const HistorySegment& segment : segments)
        length += segment.text.size() + 1;
    QString text;
    text.reserve(length);
    for (const HistorySegment& segment : segments) {
        if (&segment != &segments.front())
            text += QLatin1Char(' ');
        text += segment.text;
    }
    return text;
}

} // namespace

QByteArray encodeItemBlob(const HistoryItem& item)
{
    Writer out;
    out.number(blobMagic);
    // The text first, where itemBlobText finds it without reading the rest.
    out.text(item.text);
    put(out, item.id);
    put(out, item.createdAt);
    out.text(item.sourceName);
    out.number(qint32(item.sourceType));
    put(out, item.language);
    out.text(item.model);
    // Most transcripts' text is their segments joined with spaces: the
    // segments are then cut from it again instead of being kept twice.
    const bool pieces = !item.segments.empty() && item.text == segmentsJoined(item.segments);
    out.number(quint8(pieces));
    if (pieces)
        putPieces(out, item.segments);
    else
        put(out, item.segments);
    put(out, item.folderID);
    put(out, item.folderName);
    put(out, item.videoMetadata);
    put(out, item.audioPath);
    put(out, item.outline);
    return out.take();
}

std::optional<HistoryItem> decodeItemBlob(QByteArrayView bytes)
{
    Reader in(bytes);
    quint32 magic = 0;
    qint32 source = -1;
    HistoryItem item = blankItem();
    in.number(magic);
    if (magic != blobMagic)
        return std::nullopt;
    in.text(item.text);
    get(in, item.id);
    get(in, item.createdAt);
    in.text(item.sourceName);
    in.number(source);
    if (source < 0 || source >= qint32(historySourceRawValues.size()))
        return std::nullopt;
    item.sourceType = static_cast<HistorySource>(source);
    get(in, item.language);
    in.text(item.model);
    quint8 pieces = 0;
    in.number(pieces);
    if (pieces)
        getPieces(in, item.text, item.segments);
    else
        get(in, item.segments);
    get(in, item.folderID);
    get(in, item.folderName);
    get(in, item.videoMetadata);
    get(in, item.audioPath);
    get(in, item.outline);
    if (!in.isWhole())
        return std::nullopt;
    return item;
}

std::optional<ItemBlobTextPlace> itemBlobTextPlace(QByteArrayView head, qsizetype blobSize)
{
    if (head.size() < itemBlobHeadBytes || head.size() > blobSize)
        return std::nullopt;
    quint32 magic = 0;
    quint32 size = 0;
    std::memcpy(&magic, head.data(), sizeof magic);
    std::memcpy(&size, head.data() + sizeof magic, sizeof size);
    if (magic != blobMagic || (size & utf16Text) || qsizetype(size) > blobSize - itemBlobHeadBytes)
        return std::nullopt;
    return ItemBlobTextPlace{itemBlobHeadBytes, qsizetype(size)};
}

std::optional<QByteArrayView> itemBlobText(QByteArrayView bytes)
{
    Reader in(bytes);
    quint32 magic = 0;
    in.number(magic);
    if (magic != blobMagic)
        return std::nullopt;
    return in.utf8Text();
}

} // namespace qm::library
