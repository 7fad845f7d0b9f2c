// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/output/TranscriptText.h"

#include "base/IsoDate.h"
#include "base/JsonFields.h"
#include "library/HistoryItem.h"

#include <cmath>

namespace qm::transcripttext {

namespace {

// Builds the mirror's texts as strings, without touching the disk: render() stacks header lines,
// an optional metadata block and the body, while aggregateHeader() and videoBlock() make the
// pieces of a channel's combined file. Some of this output is read back: TranscriptWriter
// recognises its files by the History-ID or Created line and by aggregateSignature(). A change to
// the spelling or padding of those would leave files already on disk unrecognised.
constexpr int minimumWords = 100;
constexpr int shownTags = 10;

QString repeated(QChar character, int count)
{
    return QString(count, character);
}

// A labelled header line; labels are padded to 12 characters.
QString labelled(const char* label, const QString& value)
{
    return QString::fromLatin1(label).leftJustified(12, QLatin1Char(' ')) + value + QLatin1Char('\n');
}

QString trimmed(const QString& text)
{
    return text.trimmed();
}

// Absent fields leave no line, but the heading between its two rules is printed even when no field
// is set.
QString metadataBlock(const VideoMetadata& metadata)
{
    const QString rule = repeated(QLatin1Char('-'), 60) + QLatin1Char('\n');
    QString block = rule + QStringLiteral("VIDEO METADATA\n") + rule;
    if (metadata.uploader)
        block += labelled("Uploader:", *metadata.uploader);
    // An uploader and a channel of the same name give one line, not two.
    if (metadata.channel && (!metadata.uploader || *metadata.uploader != *metadata.channel))
        block += labelled("Channel:", *metadata.channel);
    if (const auto date = metadata.formattedUploadDate())
        block += labelled("Uploaded:", *date);
    if (const auto duration = metadata.formattedDuration())
        block += labelled("Duration:", *duration);
    const std::pair<const char*, std::optional<qint64>> counts[]
        = {{"Views:", metadata.viewCount}, {"Likes:", metadata.likeCount}, {"Comments:", metadata.commentCount}};
    for (const auto& [label, count] : counts) {
        if (count)
            block += labelled(label, *VideoMetadata::compactCount(count));
    }
    if (metadata.averageRating)
        block += labelled("Rating:", QString::asprintf("%.2f", *metadata.averageRating));
    if (metadata.webpageURL)
        block += labelled("URL:", *metadata.webpageURL);
    if (metadata.tags && !metadata.tags->isEmpty()) {
        const QStringList& tags = *metadata.tags;
        QString shown = tags.mid(0, shownTags).join(QStringLiteral(", "));
        // Ten tags are listed as they are; with eleven, the first ten are followed by an ellipsis.
        if (tags.size() > shownTags)
            shown += QChar(0x2026);
        block += labelled("Tags:", shown);
    }
    if (metadata.categories && !metadata.categories->isEmpty())
        block += labelled("Categories:", metadata.categories->join(QStringLiteral(", ")));
    if (metadata.description && !metadata.description->isEmpty())
        block += QStringLiteral("\nDescription:\n") + trimmed(*metadata.description) + QLatin1Char('\n');
    if (metadata.chapters && !metadata.chapters->empty()) {
        block += QStringLiteral("\nChapters:\n");
        for (const VideoMetadata::Chapter& chapter : *metadata.chapters) {
            // A chapter without a start time keeps its line, with a placeholder for the time.
            const QString time = chapter.startTime ? timecode(*chapter.startTime) : QStringLiteral("??:??");
            block += QStringLiteral("  [") + time + QStringLiteral("] ") + chapter.title.value_or(QString())
                + QLatin1Char('\n');
        }
    }
    return block;
}

QString body(const HistoryItem& item)
{
    // Falls back to the untimed text, so that the timed lines never show wording that differs from
    // item.text.
    if (item.segments.empty() || !item.segmentsMatchText())
        return trimmed(item.text) + QLatin1Char('\n');
    QString lines;
    for (const HistorySegment& segment : item.segments) {
        lines += QLatin1Char('[') + timecode(segment.start) + QStringLiteral("] ");
        if (segment.speakerId)
            lines += QLatin1Char('[') + *segment.speakerId + QStringLiteral("] ");
        lines += trimmed(segment.text) + QLatin1Char('\n');
    }
    // Each timed line already ends in a line feed, so this one adds a blank line at the end, which
    // the untimed form does not have.
    return lines + QLatin1Char('\n');
}

} // namespace

// Counts each step from white space into a word, so "a  b" gives 2 and a blank text 0.
int wordCount(const QString& text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar character : text) {
        // QChar::isSpace covers the white space and every line break of Unicode.
        const bool space = character.isSpace();
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

// The source is tested first, so the words of other items are not counted.
bool qualifies(const HistoryItem& item)
{
    const bool fromMedia = item.sourceType == HistorySource::file || item.sourceType == HistorySource::url;
    return fromMedia && wordCount(item.text) >= minimumWords;
}

QString timecode(double seconds)
{
    // Times are kept in single precision; a time that is not a sensible
    // position in a recording prints as the start.
    const float single = static_cast<float>(seconds);
    // The bounds are tested before the cast because converting NaN or a value too large for qint64
    // is undefined. The fraction is cut off, not rounded: 75.9 becomes 75 and prints as 01:15.
    const qint64 whole = std::isfinite(single) && single > 0 && single < 1e12f ? static_cast<qint64>(single) : 0;
    // 3725 seconds print as 01:02:05, while 3599 still print as 59:59.
    if (whole >= 3600)
        return QString::asprintf("%02lld:%02lld:%02lld", whole / 3600, whole % 3600 / 60, whole % 60);
    return QString::asprintf("%02lld:%02lld", whole / 60, whole % 60);
}

QString timestamp(const QDateTime& time)
{
    return isodate::write(time);
}

QString render(const HistoryItem& item)
{
    // Comes first because TranscriptWriter::fileMatches() searches only the first 1024 bytes, and
    // a long title ahead of it could push it out of reach. The label's 11 characters are padded to
    // 12, which gives the single space that search expects.
    QString text = labelled("History-ID:", json::uuidText(item.id));
    text += labelled("Title:", item.sourceName);
    text += labelled("Created:", timestamp(item.createdAt));
    if (item.language)
        text += labelled("Language:", *item.language);
    text += labelled("Model:", item.model);
    text += labelled("Words:", QString::number(wordCount(item.text)));
    if (item.folderName)
        text += labelled("Channel:", *item.folderName);
    if (item.videoMetadata)
        text += metadataBlock(*item.videoMetadata);
    const QString rule = repeated(QLatin1Char('='), 60);
    text += QLatin1Char('\n') + rule + QStringLiteral("\nTRANSCRIPT\n") + rule + QStringLiteral("\n\n");
    return text + body(item);
}

// The line feed after the name makes the prefix match whole names: the signature for "News" does
// not fit an aggregate of "News Daily".
QString aggregateSignature(const QString& channelName)
{
    return QStringLiteral("CHANNEL: ") + channelName + QStringLiteral("\nGenerated: ");
}

// Built on the signature itself, so a file begun with this header passes the prefix test for its
// channel.
QString aggregateHeader(const QString& channelName, const QDateTime& generated)
{
    return aggregateSignature(channelName) + timestamp(generated) + QLatin1Char('\n') + repeated(QLatin1Char('='), 70)
        + QLatin1Char('\n');
}

// The title, such as "3: Some talk", is used in both the opening and the closing line, so the two
// agree. The text goes in without times or speakers.
QString videoBlock(const HistoryItem& item, int number)
{
    const QString rule = repeated(QChar(0x2501), 70) + QLatin1Char('\n');
    const QString title = QString::number(number) + QStringLiteral(": ") + item.sourceName;
    QString block = QLatin1Char('\n') + rule + QStringLiteral("\u25B6  VIDEO ") + title + QLatin1Char('\n');
    // The word count shares the language's line, so an item without a language shows neither.
    if (item.language) {
        block += QStringLiteral("   Language: ") + *item.language + QStringLiteral(" \u00B7 Words: ")
            + QString::number(wordCount(item.text)) + QLatin1Char('\n');
    }
    block += rule + QLatin1Char('\n') + trimmed(item.text) + QLatin1Char('\n');
    return block + QStringLiteral("\n\u2014 END OF VIDEO ") + title + QStringLiteral(" \u2014\n");
}

} // namespace qm::transcripttext
