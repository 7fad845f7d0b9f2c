// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/ItemBlob.h"

#include <QDataStream>
#include <QIODevice>

namespace qm::library {

namespace {

// A field added to one of these types must be written and read here too; the
// sizes stop the build until it is.
static_assert(sizeof(HistoryWord) == 32, "store the new field of HistoryWord in the item blob");
static_assert(sizeof(HistorySegment) == 96, "store the new field of HistorySegment in the item blob");
static_assert(sizeof(VideoMetadata) == 624, "store the new field of VideoMetadata in the item blob");
static_assert(sizeof(HistoryItem) == 880, "store the new field of HistoryItem in the item blob");

// Declared first: the templates below find each other and these by ordinary lookup.
template <typename T>
void put(QDataStream& out, const std::optional<T>& value);
template <typename T>
void get(QDataStream& in, std::optional<T>& value);
template <typename T>
void put(QDataStream& out, const std::vector<T>& values);
template <typename T>
void get(QDataStream& in, std::vector<T>& values);
void put(QDataStream& out, const HistorySegment& segment);
void get(QDataStream& in, HistorySegment& segment);
void put(QDataStream& out, const VideoMetadata::Chapter& chapter);
void get(QDataStream& in, VideoMetadata::Chapter& chapter);
void put(QDataStream& out, const VideoMetadata& metadata);
void get(QDataStream& in, VideoMetadata& metadata);
void put(QDataStream& out, const QString& value);
void get(QDataStream& in, QString& value);
void put(QDataStream& out, const QStringList& value);
void get(QDataStream& in, QStringList& value);
void put(QDataStream& out, const QUuid& value);
void get(QDataStream& in, QUuid& value);
void put(QDataStream& out, qint64 value);
void get(QDataStream& in, qint64& value);
void put(QDataStream& out, double value);
void get(QDataStream& in, double& value);

void put(QDataStream& out, const HistoryWord& word) { out << word.word << word.start << word.end; }
void get(QDataStream& in, HistoryWord& word) { in >> word.word >> word.start >> word.end; }

template <typename T>
void put(QDataStream& out, const std::vector<T>& values)
{
    out << quint32(values.size());
    for (const T& value : values)
        put(out, value);
}

template <typename T>
void get(QDataStream& in, std::vector<T>& values)
{
    quint32 count = 0;
    in >> count;
    values.clear();
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i)
        get(in, values.emplace_back());
}

void put(QDataStream& out, const QString& value) { out << value; }
void get(QDataStream& in, QString& value) { in >> value; }
void put(QDataStream& out, const QStringList& value) { out << value; }
void get(QDataStream& in, QStringList& value) { in >> value; }
void put(QDataStream& out, const QUuid& value) { out << value; }
void get(QDataStream& in, QUuid& value) { in >> value; }
void put(QDataStream& out, qint64 value) { out << value; }
void get(QDataStream& in, qint64& value) { in >> value; }
void put(QDataStream& out, double value) { out << value; }
void get(QDataStream& in, double& value) { in >> value; }

void put(QDataStream& out, const HistorySegment& segment)
{
    out << segment.start << segment.end << segment.text;
    put(out, segment.speakerId);
    put(out, segment.words);
}
void get(QDataStream& in, HistorySegment& segment)
{
    in >> segment.start >> segment.end >> segment.text;
    get(in, segment.speakerId);
    get(in, segment.words);
}

void put(QDataStream& out, const VideoMetadata::Chapter& chapter)
{
    put(out, chapter.startTime);
    put(out, chapter.endTime);
    put(out, chapter.title);
}
void get(QDataStream& in, VideoMetadata::Chapter& chapter)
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

void put(QDataStream& out, const VideoMetadata& metadata)
{
    eachField(metadata, [&](const auto& value) { put(out, value); });
}
void get(QDataStream& in, VideoMetadata& metadata)
{
    eachField(metadata, [&](auto& value) { get(in, value); });
}

template <typename T>
void put(QDataStream& out, const std::optional<T>& value)
{
    out << value.has_value();
    if (value)
        put(out, *value);
}

template <typename T>
void get(QDataStream& in, std::optional<T>& value)
{
    bool present = false;
    in >> present;
    value.reset();
    if (present)
        get(in, value.emplace());
}

constexpr quint32 blobMagic = 0x514d4931; // "QMI1"

} // namespace

QByteArray encodeItemBlob(const HistoryItem& item)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << blobMagic << item.id << item.createdAt << item.sourceName << qint32(item.sourceType);
    put(out, item.language);
    out << item.model << item.text;
    put(out, item.segments);
    put(out, item.folderID);
    put(out, item.folderName);
    put(out, item.videoMetadata);
    put(out, item.audioPath);
    return bytes;
}

std::optional<HistoryItem> decodeItemBlob(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    qint32 source = -1;
    HistoryItem item;
    in >> magic >> item.id >> item.createdAt >> item.sourceName >> source;
    if (magic != blobMagic || source < 0 || source >= qint32(historySourceRawValues.size()))
        return std::nullopt;
    item.sourceType = static_cast<HistorySource>(source);
    get(in, item.language);
    in >> item.model >> item.text;
    get(in, item.segments);
    get(in, item.folderID);
    get(in, item.folderName);
    get(in, item.videoMetadata);
    get(in, item.audioPath);
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return item;
}

} // namespace qm::library
