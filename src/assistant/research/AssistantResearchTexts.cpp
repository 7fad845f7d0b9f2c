// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/AssistantResearchTexts.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

namespace qm::AssistantResearchTexts {

namespace {

// Builds the answers and progress lines of a research run from a count or a dossier, changing
// neither. A sentence is looked up in the interface language before its numbers and names go in,
// so the English literals double as lookup keys. Longer answers are gathered as a list of lines,
// in which an empty string stands for a blank line, and joined once at the end. Search terms and
// source labels are escaped before they enter that list.
QString filled(const char* key, const QStringList& arguments)
{
    return formatPlaceholders(localizedFromDefaults(key), arguments);
}

// Digits come out without group separators whatever the locale: 12345 stays 12345.
QString number(qint64 value)
{
    return QString::number(value);
}

// Holds the lookup key, not the translation; collectionResultText translates it on each call.
constexpr auto completenessLine = "Every extracted text part was reviewed; indirect connections may still be missed. "
                                  "Check important quotations against the original.";

} // namespace

QString displaySafe(const QString& value)
{
    QString safe = value;
    // Each line-break character becomes its own space, so a CR LF pair leaves two.
    safe.replace(QLatin1Char('\n'), QLatin1Char(' '));
    safe.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // A title such as "Notes [3]" comes out as "Notes \[3\]".
    safe.replace(QLatin1String("["), QLatin1String("\\["));
    safe.replace(QLatin1String("]"), QLatin1String("\\]"));
    return safe;
}

QString sourceLabel(const ResearchSource& source)
{
    return source.bibliography.title.isEmpty() ? source.displayName : source.bibliography.title;
}

QStringList extractionNoteLines(const std::vector<ResearchSource>& sources)
{
    // One source with warnings is enough: the note is general and appears once, however many
    // sources carry them.
    for (const ResearchSource& source : sources) {
        if (!source.warnings.isEmpty())
            return {QString(), localizedFromDefaults("This answer uses the extracted text. Notes about extraction completeness and "
                                    "recognition are available in the saved research.")};
    }
    return {};
}

QString extractionNote(const std::vector<ResearchSource>& sources)
{
    // The empty first line becomes a leading line break, so a note appended to a text starts on
    // its own line. Without warnings the result is an empty string.
    return extractionNoteLines(sources).join(QLatin1Char('\n'));
}

QString countResultText(const ResearchCountResult& count, const std::vector<ResearchSource>& sources)
{
    qint64 total = 0;
    // The total is summed from the count's entries, not from the source list: entries of 3 and 4
    // give 7.
    for (const ResearchSourceCount& entry : count.counts)
        total += entry.count;
    QStringList lines{filled("\u201c%@\u201d \u2014 %d exact occurrences.", {displaySafe(count.term), number(total)}),
                      QString(),
                      localizedFromDefaults("Counted across the complete saved text, without AI. Case is ignored; word forms and "
                           "translations are counted separately."),
                      QString()};
    for (const ResearchSource& source : sources) {
        // Lines follow the order of the sources passed in. A source without an entry gets no line,
        // while an entry of 0 is still listed.
        const auto entry = std::ranges::find_if(count.counts,
                                                [&](const ResearchSourceCount& c) { return c.sourceID == source.id; });
        if (entry != count.counts.end())
            lines << QStringLiteral("- ") + displaySafe(sourceLabel(source)) + QStringLiteral(": ") + number(entry->count);
    }
    if (total == 0)
        lines << QString()
              << localizedFromDefaults("Zero means the exact word or phrase was not found in the saved text. It does not count "
                      "synonyms or another language.");
    lines << extractionNoteLines(sources);
    return lines.join(QLatin1Char('\n'));
}

QString collectionSummaryLine(const ResearchDossier& dossier)
{
    return filled("Research complete: %d of %d text parts reviewed; %d passages saved.",
                  {number(dossier.processedChunkIDs.size()), number(dossier.totalChunks),
                   number(qint64(dossier.evidence.size()))});
}

QString collectionResultText(const ResearchDossier& dossier, const std::vector<ResearchSource>& sources)
{
    QString outcome;
    // Remaining passages decide first, even if others were deleted. With none left, the deleted
    // IDs tell a collection the user emptied from a review that selected nothing.
    if (!dossier.evidence.empty())
        outcome = localizedFromDefaults("All passages, source locations, context, and notes are saved in this collection.");
    else if (dossier.deletedEvidenceIDs && !dossier.deletedEvidenceIDs->empty())
        outcome = localizedFromDefaults("All saved passages have been deleted. Source documents are kept.");
    else
        outcome = localizedFromDefaults("No relevant passages were selected. This is a completed review, not a loading state. You "
                       "can refine the topic and start another research task.");
    QStringList lines{collectionSummaryLine(dossier), QString(), outcome, QString(), localizedFromDefaults(completenessLine)};
    lines << extractionNoteLines(sources);
    return lines.join(QLatin1Char('\n'));
}

QString elapsedText(std::chrono::seconds elapsed)
{
    // Clamped first, so a start time ahead of the clock cannot print a minus sign. 125 seconds
    // give 2:05 and 3725 give 62:05.
    const qint64 seconds = std::max<qint64>(0, elapsed.count());
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString elapsedLine(std::chrono::seconds elapsed, int generatedCharacters)
{
    return filled("Elapsed: %@ \u00b7 Generated characters: %d", {elapsedText(elapsed), number(generatedCharacters)});
}

QString reviewedLine(const ResearchDossier& dossier)
{
    return filled("Reviewed parts: %d of %d \u00b7 Saved passages: %d",
                  {number(dossier.processedChunkIDs.size()), number(dossier.totalChunks),
                   number(qint64(dossier.evidence.size()))});
}

} // namespace qm::AssistantResearchTexts
