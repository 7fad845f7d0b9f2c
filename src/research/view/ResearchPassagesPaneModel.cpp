// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchPassagesPaneModel.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/QuillmarshLog.h"
#include "research/ResearchRunStatus.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchDeletionQuestion.h"
#include "research/view/ResearchNumberedText.h"
#include "research/view/ResearchSourceName.h"
#include "research/view/ResearchWorkspaceSelection.h"
#include "research/store/ResearchEvidenceEditor.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace qm {

namespace {

// Keeps the passages pane's filters and page choices and answers QML from m_passageList, the list
// last built from them. The setters store a value and notify the shared selection but do not
// rebuild the list; counts, texts and pagers show the change once refreshPassages() has run. The
// bulk actions take their passages from that same list, so they act on what it last matched. The
// reset methods and revealPlace() change state without calling notify(), which is left to their
// caller.
std::optional<QUuid> uuidOf(const QString& text)
{
    // Text that is empty or malformed parses to the null id, which is returned as none.
    const QUuid id(text);
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

} // namespace

// The selection and the deletion question are held by reference and the store by pointer, so all
// three must outlive this object.
ResearchPassagesPaneModel::ResearchPassagesPaneModel(ResearchWorkspaceSelection& selection,
                                                     ResearchDeletionQuestion& deletion, QObject* parent)
    : QObject(parent), m_selection(selection), m_store(&selection.store()), m_deletion(deletion)
{
}

void ResearchPassagesPaneModel::resetFilters()
{
    // Must be read before the fields are cleared, or it would always be false.
    const bool changedAny = !m_evidenceQuery.isEmpty() || m_evidenceSourceID || m_relationFilter != u"all"_qs
                            || m_inclusionFilter != u"all"_qs;
    m_evidenceQuery.clear();
    m_evidenceSourceID.reset();
    m_relationFilter = QStringLiteral("all");
    m_inclusionFilter = QStringLiteral("all");
    // A change of any filter sends the passages back to their first pages.
    if (changedAny)
        resetPaging();
}

void ResearchPassagesPaneModel::setEvidenceQuery(const QString& query)
{
    // Setting the same text again must not throw the reader back to the first page.
    if (query == m_evidenceQuery)
        return;
    m_evidenceQuery = query;
    resetPaging();
    m_selection.notify();
}

void ResearchPassagesPaneModel::resetPaging()
{
    m_evidenceGroupPage = 0;
    // Groups are formed from the matching passages alone, so after a filter change a page
    // remembered for a group may no longer fit what it holds.
    m_evidencePagesByGroup.clear();
}

void ResearchPassagesPaneModel::revealPlace(qsizetype groupIndex, const QUuid& groupID, qsizetype indexInGroup)
{
    m_selection.placePane(ResearchPane::passages);
    // Both indexes count from 0 and the division drops the rest: group 65 at 30 per page is on
    // page 2, and passage 45 at 20 per page is on the group's page 2.
    m_evidenceGroupPage = static_cast<int>(groupIndex / groupsPerPage);
    m_evidencePagesByGroup[groupID] = static_cast<int>(indexInGroup / passagesPerGroupPage);
}

ResearchPassageFilters ResearchPassagesPaneModel::passageFilters() const
{
    // Filled by position, in the order the struct declares its fields. Relation and inclusion are
    // both strings, so swapping them would still compile.
    return {m_evidenceQuery, m_evidenceSourceID, m_relationFilter, m_inclusionFilter};
}

void ResearchPassagesPaneModel::refreshPassages()
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    // Edits not yet saved count here, as the filters test the displayed passages and not the
    // stored ones. With no research selected the list becomes empty, which also hides the pagers
    // and blocks the bulk actions.
    m_passageList = selected ? ResearchPassageList::make(*selected, m_store->evidence().displayedEvidence(*selected),
                                                         passageFilters(), m_evidenceGroupPage, groupsPerPage)
                             : ResearchPassageList{};
    if (selected)
        logShownPassages();
}

// How many, never what: for scripts that drive the window; once per change.
void ResearchPassagesPaneModel::logShownPassages()
{
    const QString line = QStringLiteral("Research passages show page %1 of %2, %3 groups")
                             .arg(m_passageList.currentPage() + 1)
                             .arg(m_passageList.pageCount())
                             .arg(m_passageList.groups.size());
    // The line is remembered only when it is logged, so a change made while another pane is open
    // is still logged at the first refresh with this pane showing.
    if (m_selection.pane() != ResearchPane::passages || line == m_lastPassagesLine)
        return;
    m_lastPassagesLine = line;
    QuillmarshLog::app.debug(line);
}

void ResearchPassagesPaneModel::setEvidenceSourceID(std::optional<QUuid> id)
{
    if (id == m_evidenceSourceID)
        return;
    m_evidenceSourceID = id;
    resetPaging();
    m_selection.notify();
}

QString ResearchPassagesPaneModel::evidenceSourceIDRaw() const
{
    return m_evidenceSourceID ? m_evidenceSourceID->toString(QUuid::WithoutBraces) : QString();
}

void ResearchPassagesPaneModel::setEvidenceSourceIDRaw(const QString& raw)
{
    const QUuid id(raw);
    // The empty value of the "All sources" row gives a null id and so removes the filter, as does
    // text that is no id.
    setEvidenceSourceID(id.isNull() ? std::nullopt : std::optional<QUuid>(id));
}

void ResearchPassagesPaneModel::setRelationFilter(const QString& value)
{
    if (value == m_relationFilter)
        return;
    m_relationFilter = value;
    resetPaging();
    m_selection.notify();
}

void ResearchPassagesPaneModel::setInclusionFilter(const QString& value)
{
    if (value == m_inclusionFilter)
        return;
    m_inclusionFilter = value;
    resetPaging();
    m_selection.notify();
}

QVariantList ResearchPassagesPaneModel::sourceFilterOptions() const
{
    // The empty value equals what evidenceSourceIDRaw() returns with no source chosen. The rows
    // below write their ids without braces, as that method does, so the current choice can be
    // found by comparing strings.
    QVariantList options{QVariantMap{{QStringLiteral("label"), localized(QStringLiteral("All sources"))},
                                     {QStringLiteral("value"), QString()}}};
    for (const ResearchSource& source : m_store->selectedSources()) {
        options.append(QVariantMap{{QStringLiteral("label"), researchSourceName(source)},
                                   {QStringLiteral("value"), source.id.toString(QUuid::WithoutBraces)}});
    }
    return options;
}

QString ResearchPassagesPaneModel::passagesCountLine() const
{
    const auto groups = static_cast<qint64>(m_passageList.groups.size());
    // Worded after the number of groups, the sentence's last number.
    return researchNumberedText(localizedCount(QStringLiteral("Matching %d of %d passages · %d groups"), groups),
                       {static_cast<qint64>(m_passageList.matching.size()),
                        static_cast<qint64>(m_passageList.displayed.size()), groups});
}

QString ResearchPassagesPaneModel::passagesInclusionLine() const
{
    // The total picks the wording, not the included count: for 1 of 12 passages the sentence is
    // worded for 12.
    const auto total = static_cast<qint64>(m_passageList.displayed.size());
    return researchNumberedText(
        localizedCount(QStringLiteral("Included in analysis: %d of %d passages. Filters only change this list."),
                       total),
        {m_passageList.includedCount(), total});
}

QString ResearchPassagesPaneModel::passagesEmptyText() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    // Looks at the passages before filtering, so a list emptied only by the filters gets no text
    // here; showsNoMatchNotice() covers that case.
    if (!selected || hasDisplayedPassages())
        return {};
    // Tested before the deletions, so a research whose run is not completed gets the scan text
    // even if passages were deleted from it.
    if (selected->status != ResearchRunStatus::completed)
        return localized(
            QStringLiteral("Passages appear here during the scan. Exact text counts work before or after scanning."));
    if (selected->deletedEvidenceIDs && !selected->deletedEvidenceIDs->empty())
        return localized(QStringLiteral("All saved passages have been deleted. Source documents are kept."));
    return localized(QStringLiteral("The full scan finished. No passages matching this topic were found."));
}

bool ResearchPassagesPaneModel::canUseMatchingActions() const
{
    // Both bulk actions test this again themselves, so a call from a button that is out of date
    // does nothing.
    return !m_store->isBusy() && !m_passageList.matching.empty();
}

QString ResearchPassagesPaneModel::groupPagerText() const
{
    if (!showsGroupPager())
        return {};
    return researchNumberedText(localized(QStringLiteral("Page %d of %d")),
                       {m_passageList.currentPage() + 1, m_passageList.pageCount()});
}

void ResearchPassagesPaneModel::setGroupPage(int page)
{
    // Compares with the page last asked for, which can differ from the page shown. The previous
    // and next calls step from currentPage() instead: if page 9 was asked for and page 2 is shown,
    // previous asks for 1.
    if (page == m_evidenceGroupPage)
        return;
    m_evidenceGroupPage = page;
    m_selection.notify();
}

void ResearchPassagesPaneModel::clearPassageFilters()
{
    resetFilters();
    // resetFilters() resets the pages only if a filter was set; this call does so in the other
    // case too.
    resetPaging();
    m_selection.notify();
}

void ResearchPassagesPaneModel::setMatchingInclusion(bool included)
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    if (!selected || !canUseMatchingActions())
        return;
    // Started on the main thread's next turn; the store publishes the edits
    // and the pane redraws from them.
    QPointer<ResearchPassagesPaneModel> self(this);
    // The research and the matching ids are copied now, so a filter or selection changed before
    // the next turn cannot alter which passages are edited.
    QTimer::singleShot(0, this, [self, dossierID = selected->id, ids = m_passageList.matchingIDs(), included] {
        if (self)
            self->m_store->evidence().setEvidenceInclusion(dossierID, ids, included, [](bool) {});
    });
}

void ResearchPassagesPaneModel::requestDeleteMatching()
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    if (!selected || !canUseMatchingActions())
        return;
    // The request carries the ids that match at this moment, not the filters, so a passage that
    // starts to match later is not part of it.
    m_deletion.setPendingDeletion(ResearchDeletionRequest::ofEvidence(selected->id, m_passageList.matchingIDs()));
}

const ResearchEvidenceGrouping::Group* ResearchPassagesPaneModel::groupWithID(const QUuid& id) const
{
    const auto found = std::ranges::find_if(m_passageList.groups, [&](const auto& g) { return g.id() == id; });
    // Points into m_passageList, so the pointer must not be kept past the next refreshPassages(),
    // which replaces the groups.
    return found == m_passageList.groups.end() ? nullptr : &*found;
}

ResearchEvidenceGrouping::IndexRange ResearchPassagesPaneModel::groupPassageRange(
    const ResearchEvidenceGrouping::Group& group) const
{
    // A group without an entry is on its first page; find() looks this up without adding one.
    const auto stored = m_evidencePagesByGroup.find(group.id());
    return ResearchEvidenceGrouping::pageRange(static_cast<qint64>(group.evidence.size()),
                                               stored == m_evidencePagesByGroup.end() ? 0 : stored->second,
                                               passagesPerGroupPage);
}

QVariantMap ResearchPassagesPaneModel::groupPager(const QString& groupID) const
{
    const std::optional<QUuid> id = uuidOf(groupID);
    const ResearchEvidenceGrouping::Group* group = id ? groupWithID(*id) : nullptr;
    // Twenty passages fit on one page and show no pager, twenty-one do. The map then holds "shown"
    // alone, so the other keys may be read only when it is true.
    if (!group || group->evidence.size() <= static_cast<std::size_t>(passagesPerGroupPage))
        return {{QStringLiteral("shown"), false}};
    const auto range = groupPassageRange(*group);
    const auto count = static_cast<qint64>(group->evidence.size());
    // Worked out from the range and not the stored number, so the text agrees with the passages
    // shown. For 45 passages with the range starting at 40, page is 2 and the text says page 3 of
    // 3.
    const qint64 page = range.start / passagesPerGroupPage;
    return {{QStringLiteral("shown"), true},
            {QStringLiteral("page"), page},
            {QStringLiteral("text"), researchNumberedText(localized(QStringLiteral("Page %d of %d")),
                                                          {page + 1, (count - 1) / passagesPerGroupPage + 1})},
            {QStringLiteral("canPrevious"), page > 0},
            {QStringLiteral("canNext"), range.end < count}};
}

void ResearchPassagesPaneModel::setGroupPassagePage(const QString& groupID, int page)
{
    if (const std::optional<QUuid> id = uuidOf(groupID)) {
        // Only the lower bound is applied here, as the group's size is not looked up; the id need
        // not belong to a listed group.
        m_evidencePagesByGroup[*id] = std::max(0, page);
        m_selection.notify();
    }
}

void ResearchPassagesPaneModel::resetForSelection()
{
    resetFilters();
    // Needed even when no filter was set, or the page of the research shown before would carry
    // over to the new one.
    resetPaging();
}

} // namespace qm
