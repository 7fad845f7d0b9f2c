// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchPassageCardsModel.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchDeletionQuestion.h"
#include "research/view/ResearchEvidenceCard.h"
#include "research/view/ResearchNumberedText.h"
#include "research/view/ResearchPassageLocator.h"
#include "research/view/ResearchPassagesPaneModel.h"
#include "research/view/ResearchSourceName.h"
#include "research/view/ResearchWorkspaceSelection.h"
#include "research/store/ResearchEvidenceEditor.h"

namespace qm {

namespace {

// Builds the rows and cards for one page of passage groups and keeps which groups and passages are
// open. A refresh takes the page from the passages pane's list, makes a row per group and fills
// that group's card model, which is reused by group ID from one refresh to the next. Calls from
// QML carry IDs as text, parsed first and ignored when invalid. Opening or closing something
// changes a set and notifies the selection, while edits go to the store and deletions to the
// shared question. The card models are owned here; the rows only point at them.
std::optional<QUuid> uuidOf(const QString& text)
{
    const QUuid id(text);
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

// Puts `id` in `set` or takes it out; whether that changed anything.
bool setMember(QSet<QUuid>& set, const std::optional<QUuid>& id, bool member)
{
    // Adding an ID that is present and removing one that is absent both count as no change, as
    // does an ID that did not parse.
    if (!id || set.contains(*id) == member)
        return false;
    if (member)
        set.insert(*id);
    else
        set.remove(*id);
    return true;
}

} // namespace

// The selection, its store, the passages pane and the deletion question are all borrowed and must
// outlive this model.
ResearchPassageCardsModel::ResearchPassageCardsModel(ResearchWorkspaceSelection& selection,
                                                     const ResearchPassagesPaneModel& passages,
                                                     ResearchDeletionQuestion& deletion, QObject* parent)
    : QObject(parent),
      m_selection(selection),
      m_store(&selection.store()),
      m_passages(passages),
      m_deletion(deletion)
{
}

// Members are destroyed in reverse order of declaration, so the group list, whose rows point at
// card models, goes before the map that owns them.
ResearchPassageCardsModel::~ResearchPassageCardsModel() = default;

void ResearchPassageCardsModel::refreshGroups()
{
    if (!m_selection.selectedDossier()) {
        // The rows are emptied first because they point at the models deleted next.
        m_passageGroups.setRows({});
        m_cardModels.clear();
        return;
    }
    const ResearchPassageList& list = m_passages.passageList();
    std::vector<ResearchPassageGroupListModel::Row> rows;
    const auto range = list.pageRange;
    // The range is half-open: start 20 and end 30 give ten rows, groups 20 to 29.
    rows.reserve(static_cast<std::size_t>(range.end - range.start));
    for (qint64 i = range.start; i < range.end; ++i)
        rows.push_back(groupRow(list.groups[static_cast<std::size_t>(i)]));
    // Card models of groups no longer on the page go once the list stops showing them.
    // After the swap `kept` holds the old map, whose entries for the groups still
    // shown were moved out and are empty.
    std::map<QUuid, std::unique_ptr<ResearchEvidenceCardListModel>> kept;
    // groupRow has just made or refreshed a model for each of these groups. Moving the unique_ptr
    // leaves the model at its address, so the pointers already stored in the rows stay valid.
    for (const auto& row : rows) {
        auto found = m_cardModels.find(row.group.id());
        if (found != m_cardModels.end())
            kept.emplace(found->first, std::move(found->second));
    }
    std::swap(kept, m_cardModels);
    // Comes before the old models are released, so that the list no longer refers to them by then.
    m_passageGroups.setRows(std::move(rows));
    for (auto& [id, model] : kept) {
        // Moved-out entries are null and skipped. deleteLater waits for the event loop, so a
        // dropped model survives the current call and any handler up the stack that still uses it.
        if (model)
            model.release()->deleteLater();
    }
}

ResearchPassageGroupListModel::Row ResearchPassageCardsModel::groupRow(const ResearchEvidenceGrouping::Group& group)
{
    const auto count = static_cast<qint64>(group.evidence.size());
    // The count goes in twice, to choose the wording and to fill the placeholder.
    ResearchPassageGroupListModel::Row row{
        group, researchSourceName(m_store->sources(), group.sourceID), {},
        researchNumberedText(localizedCount(QStringLiteral("%d nearby passages"), count), {count})};
    // The locator takes a start and a length, so offsets 100 to 140 are passed as 100 and 40. It
    // stays empty when the source is unknown or has no locator.
    if (const ResearchSource* source = m_selection.sourceWithID(group.sourceID)) {
        row.locator = researchPassageLocator(*source, group.startUTF16Offset,
                                             group.endUTF16Offset - group.startUTF16Offset)
                          .value_or(QString());
    }
    row.cards = cardModelFor(group.id());
    row.isExpanded = m_expandedGroups.contains(group.id());
    return row;
}

ResearchEvidenceCardListModel* ResearchPassageCardsModel::cardModelFor(const QUuid& groupID)
{
    // operator[] adds an empty slot for a new group, filled just below. A known group keeps its
    // model, so a view bound to it sees new cards instead of a new object.
    auto& model = m_cardModels[groupID];
    if (!model)
        model = std::make_unique<ResearchEvidenceCardListModel>();
    const QString id = groupID.toString(QUuid::WithoutBraces);
    std::vector<QVariantMap> cards;
    // Uses the same path as QML, so a closed group with several passages ends up with an empty
    // model.
    for (const QVariant& card : groupCards(id))
        cards.push_back(card.toMap());
    model->setCards(std::move(cards));
    const QVariantMap pager = m_passages.groupPager(id);
    // Values are read by key name; a key absent from the map becomes false, 0 or empty text.
    model->setPager({pager.value(QStringLiteral("shown")).toBool(), pager.value(QStringLiteral("page")).toInt(),
                     pager.value(QStringLiteral("text")).toString(), pager.value(QStringLiteral("canPrevious")).toBool(),
                     pager.value(QStringLiteral("canNext")).toBool()});
    return model.get();
}

bool ResearchPassageCardsModel::canEditPassages() const
{
    // Saving evidence is itself busy work, so without the second test the cards would lock while
    // the user's own edits are being written.
    return !m_store->isBusy() || m_store->isSavingEvidence();
}

QVariantMap ResearchPassageCardsModel::cardOf(const ResearchEvidence& passage) const
{
    // Starts with the source's name alone; the locator is appended only when the source is found
    // and yields one.
    QString sourceLine = researchSourceName(m_store->sources(), passage.sourceID);
    if (const ResearchSource* source = m_selection.sourceWithID(passage.sourceID)) {
        if (const std::optional<QString> locator = researchPassageLocator(
                *source, passage.startUTF16Offset, passage.endUTF16Offset - passage.startUTF16Offset))
            sourceLine += QStringLiteral(" · ") + *locator;
    }
    // The number comes from the pane's list, not from the position on the page; a passage the list
    // does not number shows as 1.
    const int number = m_passages.passageList().numbers.value(passage.id, 1);
    // The keys are a contract with whatever draws the card, so renaming one here means renaming it
    // there.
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

// An ID that does not parse or matches no group gives no cards. A lone passage is shown without
// its group being open, while a larger group must be open and then gives only its current page: a
// range of 0 to 2 yields the first two of three passages.
QVariantList ResearchPassageCardsModel::groupCards(const QString& groupID) const
{
    const std::optional<QUuid> id = uuidOf(groupID);
    const ResearchEvidenceGrouping::Group* group = id ? m_passages.groupWithID(*id) : nullptr;
    if (!group)
        return {};
    // A closed group's cards are not made.
    if (group->evidence.size() > 1 && !m_expandedGroups.contains(group->id()))
        return {};
    QVariantList cards;
    const auto range = m_passages.groupPassageRange(*group);
    for (qint64 i = range.start; i < range.end; ++i)
        cards.append(cardOf(group->evidence[static_cast<std::size_t>(i)]));
    return cards;
}

bool ResearchPassageCardsModel::isGroupExpanded(const QString& groupID) const
{
    const std::optional<QUuid> id = uuidOf(groupID);
    return id && m_expandedGroups.contains(*id);
}

void ResearchPassageCardsModel::setGroupExpanded(const QString& groupID, bool expanded)
{
    // Notifies only on a real change, so a view that writes back the current state does not set
    // off another refresh.
    if (setMember(m_expandedGroups, uuidOf(groupID), expanded))
        m_selection.notify();
}

void ResearchPassageCardsModel::setPassageExpanded(const QString& evidenceID, bool expanded)
{
    if (setMember(m_expandedPassages, uuidOf(evidenceID), expanded))
        m_selection.notify();
}

void ResearchPassageCardsModel::stagePassage(const QString& evidenceID, const QString& note, const QStringList& tags,
                                              bool isIncluded)
{
    // The edit belongs to the research selected at this moment; without one, or with an invalid
    // passage ID, it is dropped.
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    const std::optional<QUuid> id = uuidOf(evidenceID);
    if (!selected || !id)
        return;
    m_store->evidence().stageEvidenceEdit(selected->id, *id, note, tags, isIncluded);
}

QStringList ResearchPassageCardsModel::parseTags(const QString& text) const
{
    return ResearchEvidenceCard::parseTags(text);
}

QString ResearchPassageCardsModel::syncTagsText(const QString& tagsText, const QStringList& tags) const
{
    return ResearchEvidenceCard::syncTagsText(tagsText, tags);
}

void ResearchPassageCardsModel::requestPassageDeletion(const QString& evidenceID)
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    const std::optional<QUuid> id = uuidOf(evidenceID);
    // Nothing is deleted here: the request, with the research's ID and this single passage, is
    // left pending with the deletion question.
    if (selected && id)
        m_deletion.setPendingDeletion(ResearchDeletionRequest::ofEvidence(selected->id, {*id}));
}

void ResearchPassageCardsModel::forgetPassages(const std::vector<QUuid>& evidenceIDs)
{
    for (const QUuid& id : evidenceIDs)
        m_expandedPassages.remove(id);
    // One notification after the loop covers all the IDs, and it is sent even when none of them
    // was open.
    m_selection.notify();
}

void ResearchPassageCardsModel::reveal(const QUuid& groupID, const QUuid& evidenceID)
{
    // Both sets are needed: an open passage inside a closed group of several would get no card.
    m_expandedPassages.insert(evidenceID);
    m_expandedGroups.insert(groupID);
}

void ResearchPassageCardsModel::resetForSelection()
{
    // The card models stay until the next refreshGroups, which drops those whose groups are no
    // longer on the page.
    m_expandedGroups.clear();
    m_expandedPassages.clear();
}

} // namespace qm
