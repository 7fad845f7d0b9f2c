// SPDX-License-Identifier: GPL-3.0-or-later
// The passage cards of the passages pane: what each shows, its edits handed
// to the store, and the open groups and passages kept by the workspace.
#include "research/view/ResearchWorkspaceViewModel.h"

#include "core/Localization.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/view/ResearchEvidenceCard.h"
#include "research/view/ResearchNumberedText.h"
#include "research/view/ResearchPassageLocator.h"
#include "research/view/ResearchSourceName.h"

#include <QVariantMap>

#include <algorithm>

namespace qm {

namespace {

// Builds the passage cards and pagers for QML from the grouped passages, and takes back what the
// user does with them. Ids arrive as text and pass through uuidOf(), so a malformed one leads to
// an empty result or no action. Which groups and passages are open, and each group's page, is kept
// here by id and apart from the stored passages, while edits are staged in the store and deletions
// become a pending request. Changes to the open state or page emit changed().
std::optional<QUuid> uuidOf(const QString& text)
{
    const QUuid id(text);
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

// Puts `id` in `set` or takes it out; whether that changed anything.
bool setMember(QSet<QUuid>& set, const std::optional<QUuid>& id, bool member)
{
    // Nothing changes without an id or when the set already agrees, so the callers emit changed()
    // only for a real change.
    if (!id || set.contains(*id) == member)
        return false;
    if (member)
        set.insert(*id);
    else
        set.remove(*id);
    return true;
}

} // namespace

bool ResearchWorkspaceViewModel::canEditPassages() const
{
    // The store is also busy while it saves passage edits, and editing stays possible then; any
    // other work locks the passages.
    return !m_store->isBusy() || m_store->isSavingEvidence();
}

// Returns a pointer into m_passageList.groups, or null when no group has the id. It holds only
// until that list is changed, so use it at once and do not store it.
const ResearchEvidenceGrouping::Group* ResearchWorkspaceViewModel::groupWithID(const QUuid& id) const
{
    const auto found = std::ranges::find_if(m_passageList.groups, [&](const auto& g) { return g.id() == id; });
    return found == m_passageList.groups.end() ? nullptr : &*found;
}

ResearchEvidenceGrouping::IndexRange ResearchWorkspaceViewModel::groupPassageRange(
    const ResearchEvidenceGrouping::Group& group) const
{
    // A group whose page was never set starts at page 0.
    const auto stored = m_evidencePagesByGroup.find(group.id());
    return ResearchEvidenceGrouping::pageRange(static_cast<qint64>(group.evidence.size()),
                                               stored == m_evidencePagesByGroup.end() ? 0 : stored->second,
                                               passagesPerGroupPage);
}

QVariantMap ResearchWorkspaceViewModel::cardOf(const ResearchEvidence& passage) const
{
    QString sourceLine = researchSourceName(m_store->sources(), passage.sourceID);
    // The place is added only when the source is still known and the locator can name one;
    // otherwise the line is the source name alone.
    if (const ResearchSource* source = sourceWithID(passage.sourceID)) {
        if (const std::optional<QString> locator = researchPassageLocator(
                *source, passage.startUTF16Offset, passage.endUTF16Offset - passage.startUTF16Offset))
            sourceLine += QStringLiteral(" · ") + *locator;
    }
    // A passage missing from the numbering is shown as number 1.
    const int number = m_passageList.numbers.value(passage.id, 1);
    return {
        {QStringLiteral("evidenceID"), passage.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("title"), researchNumberedText(localized(QStringLiteral("Passage %d")), {number})},
        {QStringLiteral("sourceLine"), sourceLine},
        {QStringLiteral("quote"), passage.quote},
        {QStringLiteral("contextBefore"), passage.contextBefore},
        {QStringLiteral("contextAfter"), passage.contextAfter},
        {QStringLiteral("reason"), passage.reason},
        {QStringLiteral("relationText"), passage.relation == ResearchRelation::direct
                                             ? localized(QStringLiteral("Direct connection"))
                                             : localized(QStringLiteral("Indirect connection"))},
        {QStringLiteral("note"), passage.note},
        {QStringLiteral("tags"), passage.tags},
        {QStringLiteral("isIncluded"), passage.isIncluded},
        {QStringLiteral("isExpanded"), m_expandedPassages.contains(passage.id)},
        {QStringLiteral("number"), number},
    };
}

// Makes the cards for the group's current page. A group with a single passage has its card without
// being opened; a larger one must be in m_expandedGroups.
QVariantList ResearchWorkspaceViewModel::groupCards(const QString& groupID) const
{
    const std::optional<QUuid> id = uuidOf(groupID);
    const ResearchEvidenceGrouping::Group* group = id ? groupWithID(*id) : nullptr;
    if (!group)
        return {};
    // A closed group's cards are not made.
    if (group->evidence.size() > 1 && !m_expandedGroups.contains(group->id()))
        return {};
    QVariantList cards;
    const auto range = groupPassageRange(*group);
    for (qint64 i = range.start; i < range.end; ++i)
        cards.append(cardOf(group->evidence[static_cast<std::size_t>(i)]));
    return cards;
}

// Describes the page controls of a group. When everything fits on one page, the map holds just
// "shown" as false, so the other keys must not be read before that one is checked.
QVariantMap ResearchWorkspaceViewModel::groupPager(const QString& groupID) const
{
    const std::optional<QUuid> id = uuidOf(groupID);
    const ResearchEvidenceGrouping::Group* group = id ? groupWithID(*id) : nullptr;
    if (!group || group->evidence.size() <= static_cast<std::size_t>(passagesPerGroupPage))
        return {{QStringLiteral("shown"), false}};
    const auto range = groupPassageRange(*group);
    const auto count = static_cast<qint64>(group->evidence.size());
    // Taken from the range really shown and not from the stored page, so the text and the cards
    // agree.
    const qint64 page = range.start / passagesPerGroupPage;
    // Pages count from 0 inside and from 1 in the text. If a page held 10 passages, 21 of them
    // would give (21 - 1) / 10 + 1 = 3 pages, and 20 would give 2.
    return {{QStringLiteral("shown"), true},
            {QStringLiteral("page"), page},
            {QStringLiteral("text"), researchNumberedText(localized(QStringLiteral("Page %d of %d")),
                                                          {page + 1, (count - 1) / passagesPerGroupPage + 1})},
            {QStringLiteral("canPrevious"), page > 0},
            {QStringLiteral("canNext"), range.end < count}};
}

bool ResearchWorkspaceViewModel::isGroupExpanded(const QString& groupID) const
{
    const std::optional<QUuid> id = uuidOf(groupID);
    return id && m_expandedGroups.contains(*id);
}

void ResearchWorkspaceViewModel::setGroupExpanded(const QString& groupID, bool expanded)
{
    if (setMember(m_expandedGroups, uuidOf(groupID), expanded))
        emit changed();
}

void ResearchWorkspaceViewModel::setGroupPassagePage(const QString& groupID, int page)
{
    if (const std::optional<QUuid> id = uuidOf(groupID)) {
        // Only negative pages are corrected here; the size of the group is not looked at until
        // groupPassageRange() works out the range.
        m_evidencePagesByGroup[*id] = std::max(0, page);
        emit changed();
    }
}

void ResearchWorkspaceViewModel::setPassageExpanded(const QString& evidenceID, bool expanded)
{
    if (setMember(m_expandedPassages, uuidOf(evidenceID), expanded))
        emit changed();
}

// Hands the card's whole editable state to the store as one edit, so note, tags and inclusion must
// all be passed even when one of them changed. The edit is staged under the research selected now.
void ResearchWorkspaceViewModel::stagePassage(const QString& evidenceID, const QString& note, const QStringList& tags,
                                              bool isIncluded)
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    const std::optional<QUuid> id = uuidOf(evidenceID);
    if (!selected || !id)
        return;
    m_store->evidence().stageEvidenceEdit(selected->id, *id, note, tags, isIncluded);
}

QStringList ResearchWorkspaceViewModel::parseTags(const QString& text) const
{
    return ResearchEvidenceCard::parseTags(text);
}

QString ResearchWorkspaceViewModel::syncTagsText(const QString& tagsText, const QStringList& tags) const
{
    return ResearchEvidenceCard::syncTagsText(tagsText, tags);
}

void ResearchWorkspaceViewModel::requestPassageDeletion(const QString& evidenceID)
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    const std::optional<QUuid> id = uuidOf(evidenceID);
    // The request takes a list of ids; a single card gives a list of one.
    if (selected && id)
        setPendingDeletion(ResearchDeletionRequest::ofEvidence(selected->id, {*id}));
}

} // namespace qm
