// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchRequestPlanner.h"

#include "base/text/Graphemes.h"
#include "research/ResearchCoding.h"
#include "research/ResearchText.h"

#include <QJsonArray>

namespace qm::ResearchRequestPlanner {

namespace {

QJsonObject sectionEntry(const ResearchSourceSection& section, qint64 index)
{
    // The page key is written even when the section has none, as null, so the entries share one
    // set of keys. The index is the section's zero-based position in the source, the number a plan
    // has to give back as sectionIndex.
    return {{"page", section.page ? QJsonValue(*section.page) : QJsonValue(QJsonValue::Null)},
            {"sectionIndex", index},
            {"title", leadingGraphemes(section.title, sectionTitleCharacters)}};
}

} // namespace

QJsonObject sourceMetadata(const ResearchSource& source, qint64& remainingBudget)
{
    QJsonArray sections;
    for (std::size_t index = 0; index < source.sections.size(); ++index) {
        const QJsonObject entry = sectionEntry(source.sections[index], qint64(index));
        // Measured on the writer actually used for the message.
        const qint64 size = researchcoding::compactText(entry).size();
        // An entry that exactly uses up the budget still fits. The first one that does not ends
        // the list, so what is sent is an unbroken run from the first section; the unused rest
        // stays for the next source.
        if (remainingBudget < size)
            break;
        sections.append(entry);
        remainingBudget -= size;
    }
    // The full count goes out beside the possibly shortened list, so a cut shows: 40 sections with
    // 25 sent gives sectionCount 40 and sectionMetadataComplete false. A source with no sections
    // counts as complete.
    return {{"name", leadingGraphemes(source.displayName, sourceNameCharacters)},
            {"sectionCount", qint64(source.sections.size())},
            {"sectionMetadataComplete", sections.size() == qsizetype(source.sections.size())},
            {"sections", sections},
            {"sourceID", researchcoding::uuidText(source.id)},
            {"title", leadingGraphemes(source.bibliography.title, sourceNameCharacters)}};
}

QString buildUserMessage(const QString& request, const std::vector<ResearchSource>& sources, bool hasSavedPassages)
{
    // One budget runs through the sources in their given order, so a long first book can leave
    // later ones without sections, though their names and IDs are still sent.
    qint64 budget = sectionBudgetBytes;
    QJsonArray metadata;
    for (const ResearchSource& source : sources)
        metadata.append(sourceMetadata(source, budget));
    const QJsonObject message{{"SOURCE_METADATA", metadata},
                              {"USER_REQUEST", trimmedText(request)},
                              {"hasSavedPassages", hasSavedPassages}};
    return QString::fromUtf8(researchcoding::compactText(message));
}

} // namespace qm::ResearchRequestPlanner
