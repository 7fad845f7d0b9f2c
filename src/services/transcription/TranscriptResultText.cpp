// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptResultText.h"

#include "services/output/StockPhraseFilter.h"
#include "speech/diarization/AssignSpeakers.h"

#include <QRegularExpression>
#include <QStringList>

namespace qm {

namespace {

// Cleans engine output and shapes it for display and for the library. Speaker labels are kept in a
// list parallel to the segments: finalText sizes it, speakerLabelsForSegments computes it and
// historySegment reads it by position. Filtering or reordering segments after the labels are made
// would therefore give them to the wrong segments.
QStringList nonEmpty(const QStringList& texts)
{
    QStringList kept;
    for (const QString& text : texts) {
        if (!text.isEmpty())
            kept.append(text);
    }
    return kept;
}

} // namespace

QString cleanedTranscriptText(const QString& text)
{
    // Both patterns are static, so they are compiled once, on the first call.
    static const QRegularExpression specialToken(QStringLiteral("<\\|[^|>]*\\|>"),
                                                 QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression whiteSpaceRun(QStringLiteral("\\s+"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    QString cleaned = text;
    // Tokens go before white space is collapsed, because removing one can leave two spaces: "a
    // <|0.00|> b" becomes "a  b" and then "a b".
    cleaned.remove(specialToken);
    cleaned.replace(whiteSpaceRun, QStringLiteral(" "));
    return cleaned.trimmed();
}

PublishedResult finalText(const std::vector<WhisperResult>& results)
{
    QStringList resultTexts;
    PublishedResult published;
    for (const WhisperResult& result : results) {
        resultTexts.append(cleanedTranscriptText(result.text));
        // Taken by value, so the text can be replaced and the segment moved on while the engine's
        // results stay as they were.
        for (TranscriptionSegment segment : result.segments) {
            segment.text = cleanedTranscriptText(segment.text);
            // The filter sees the cleaned text, so a token or stray space around a stock phrase
            // does not hide it.
            if (!isStockPhraseSegment(segment.text))
                published.segments.push_back(std::move(segment));
        }
    }
    QStringList segmentTexts;
    for (const TranscriptionSegment& segment : published.segments)
        segmentTexts.append(segment.text);
    // Empty texts are left out of the join only, where they would add double spaces; their
    // segments stay in the list.
    const QString fromSegments = nonEmpty(segmentTexts).join(u' ').trimmed();
    // The result texts also serve an engine that returned text without segments.
    published.text = fromSegments.isEmpty() ? resultTexts.join(u' ').trimmed() : fromSegments;
    if (!results.empty())
        published.language = results.front().language;
    // Sized after the filtering, so the list matches the segments that were kept.
    published.speakerLabels.assign(published.segments.size(), std::nullopt);
    return published;
}

std::optional<QString> resultLanguageCode(const std::optional<QString>& detected, LanguageChoice choice)
{
    // A chosen language wins even when the engine detected another one.
    if (const auto chosen = languageCode(choice))
        return chosen;
    if (!detected)
        return std::nullopt;
    QString tag = *detected;
    const QStringList pieces = tag.replace(u'_', u'-').split(u'-', Qt::SkipEmptyParts);
    // Empty pieces are skipped, so an empty tag or a lone "-" leaves none, and front() is not
    // reached.
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.front().toLower();
}

HistorySegment historySegment(int position, const TranscriptionSegment& segment,
                              const std::vector<std::optional<QString>>& speakerLabels)
{
    HistorySegment kept{segment.start, segment.end, segment.text, std::nullopt, std::nullopt};
    // A position outside the list leaves the speaker empty; the times, text and words are still
    // kept.
    if (position >= 0 && static_cast<size_t>(position) < speakerLabels.size())
        kept.speakerId = speakerLabels[static_cast<size_t>(position)];
    // Absent word timings stay absent, distinct from a list with no words.
    if (segment.words) {
        std::vector<HistoryWord> words;
        words.reserve(segment.words->size());
        for (const TranscriptionWordTiming& timing : *segment.words)
            words.push_back(HistoryWord{timing.word, timing.start, timing.end});
        kept.words = std::move(words);
    }
    return kept;
}

std::vector<std::optional<QString>> speakerLabelsForSegments(const std::vector<TranscriptionSegment>& segments,
                                                             const std::vector<DiarSpan>& spans)
{
    std::vector<HistorySegment> labelled;
    labelled.reserve(segments.size());
    // assignSpeakers labels library segments in place, so temporary ones are built in the same
    // order and only their speaker ids are read back.
    for (const TranscriptionSegment& segment : segments)
        labelled.push_back(HistorySegment{segment.start, segment.end, segment.text, std::nullopt, std::nullopt});
    assignSpeakers(labelled, spans);
    std::vector<std::optional<QString>> labels;
    labels.reserve(labelled.size());
    for (const HistorySegment& segment : labelled)
        labels.push_back(segment.speakerId);
    return labels;
}

} // namespace qm
