// SPDX-License-Identifier: GPL-3.0-or-later
// The passages pane of the selected research: its filters, the matching
// passages' bulk actions, the counts and the page of groups.
#include "research/view/ResearchWorkspaceViewModel.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/QuillmarshLog.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/view/ResearchPassageLocator.h"
#include "research/view/ResearchNumberedText.h"
#include "research/view/ResearchSourceName.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>

namespace qm {

// Builds the passages pane from the store and four filter values. The filter setters and
// setGroupPage record a choice and emit changed, while refreshPassages turns the recorded choices
// into m_passageList, the current page's rows and a card model per shown group. The count lines,
// the empty text, the pager and the bulk actions read that same m_passageList, so they describe
// the last refresh and not a filter set since then. Bulk actions work on the ids of its matching
// passages, across pages.
ResearchPassageFilters ResearchWorkspaceViewModel::passageFilters() const
{
    return {m_evidenceQuery, m_evidenceSourceID, m_relationFilter, m_inclusionFilter};
}

void ResearchWorkspaceViewModel::refreshPassages()
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    if (!selected) {
        // With no research selected the list is emptied before the card models are destroyed,
        // because the rows hold raw pointers to models that m_cardModels owns.
        m_passageList = {};
        m_passageGroups.setRows({});
        m_cardModels.clear();
        return;
    }
    // The displayed passages go in unfiltered next to the filters, so the result holds both the
    // displayed and the matching sets that the count lines compare.
    m_passageList = ResearchPassageList::make(*selected, m_store->evidence().displayedEvidence(*selected), passageFilters(),
                                              m_evidenceGroupPage, groupsPerPage);
    std::vector<ResearchPassageGroupListModel::Row> rows;
    // Half-open range of indexes into all groups: 20 to 40 reserves 20 rows and visits groups 20
    // through 39.
    const auto range = m_passageList.pageRange;
    rows.reserve(static_cast<std::size_t>(range.end - range.start));
    for (qint64 i = range.start; i < range.end; ++i) {
        const ResearchEvidenceGrouping::Group& group = m_passageList.groups[static_cast<std::size_t>(i)];
        const auto count = static_cast<qint64>(group.evidence.size());
        // The count is passed twice, first to choose the wording and then to fill the %d in it.
        ResearchPassageGroupListModel::Row row{
            group, researchSourceName(m_store->sources(), group.sourceID), {},
            researchNumberedText(localizedCount(QStringLiteral("%d nearby passages"), count), {count})};
        // A group whose source is no longer in the library still gets a row, with its locator left
        // empty.
        if (const ResearchSource* source = sourceWithID(group.sourceID)) {
            // The locator takes a start and a length, not an end: offsets 120 to 200 are passed as
            // 120 and 80.
            row.locator = researchPassageLocator(*source, group.startUTF16Offset,
                                                 group.endUTF16Offset - group.startUTF16Offset)
                              .value_or(QString());
        }
        // Gives back the same model for a group id on every refresh while the group stays on the
        // page, so a view bound to it sees new cards in place and not a new model.
        row.cards = cardModelFor(group.id());
        row.isExpanded = m_expandedGroups.contains(group.id());
        rows.push_back(std::move(row));
    }
    // Card models of groups no longer on the page go once the list stops showing them.
    // After the swap `kept` holds the old map, whose entries for the groups still
    // shown were moved out and are empty.
    std::map<QUuid, std::unique_ptr<ResearchEvidenceCardListModel>> kept;
    // Example: the map held groups A and B and the page now shows B and C. cardModelFor has
    // already added C, so B and C move to `kept`, and after the swap only A is left there with a
    // model to delete.
    for (const auto& row : rows) {
        auto found = m_cardModels.find(row.group.id());
        if (found != m_cardModels.end())
            kept.emplace(found->first, std::move(found->second));
    }
    std::swap(kept, m_cardModels);
    // The new rows must be in place before the old models go, since the previous rows still point
    // at them.
    m_passageGroups.setRows(std::move(rows));
    for (auto& [id, model] : kept) {
        // release() gives up ownership first, so the map's destructor doesn't delete the model
        // that deleteLater() will delete from the event loop.
        if (model)
            model.release()->deleteLater();
    }
    logShownPassages();
}

// How many, never what: for scripts that drive the window; once per change.
void ResearchWorkspaceViewModel::logShownPassages()
{
    // currentPage() counts from zero, so page 0 of 3 is written as page 1 of 3.
    const QString line = QStringLiteral("Research passages show page %1 of %2, %3 groups")
                             .arg(m_passageList.currentPage() + 1)
                             .arg(m_passageList.pageCount())
                             .arg(m_passageList.groups.size());
    // While another pane is shown the line isn't remembered either, so a change made meanwhile is
    // logged by the first refresh with the passages pane selected.
    if (m_selectedPane != ResearchPane::passages || line == m_lastPassagesLine)
        return;
    m_lastPassagesLine = line;
    QuillmarshLog::app.debug(line);
}

ResearchEvidenceCardListModel* ResearchWorkspaceViewModel::cardModelFor(const QUuid& groupID)
{
    // operator[] adds an empty entry for a new group, filled just below; std::map keeps this
    // reference valid even if other entries are added.
    auto& model = m_cardModels[groupID];
    if (!model)
        model = std::make_unique<ResearchEvidenceCardListModel>();
    const QString id = groupID.toString(QUuid::WithoutBraces);
    std::vector<QVariantMap> cards;
    for (const QVariant& card : groupCards(id))
        cards.push_back(card.toMap());
    model->setCards(std::move(cards));
    // A key missing from the map reads as false, 0 or an empty text, so an incomplete pager shows
    // no controls.
    const QVariantMap pager = groupPager(id);
    model->setPager({pager.value(QStringLiteral("shown")).toBool(), pager.value(QStringLiteral("page")).toInt(),
                     pager.value(QStringLiteral("text")).toString(), pager.value(QStringLiteral("canPrevious")).toBool(),
                     pager.value(QStringLiteral("canNext")).toBool()});
    // The pointer is borrowed: m_cardModels stays the owner, and refreshPassages drops the model
    // once its group leaves the page.
    return model.get();
}

void ResearchWorkspaceViewModel::setEvidenceSourceID(std::optional<QUuid> id)
{
    // Setting the value already in force neither resets the paging nor emits, which also stops a
    // bound control from looping.
    if (id == m_evidenceSourceID)
        return;
    m_evidenceSourceID = id;
    // Paging is reset before changed is emitted, so listeners don't meet the new filter together
    // with the old page.
    resetEvidencePaging();
    emit changed();
}

QString ResearchWorkspaceViewModel::evidenceSourceIDRaw() const
{
    return m_evidenceSourceID ? m_evidenceSourceID->toString(QUuid::WithoutBraces) : QString();
}

void ResearchWorkspaceViewModel::setEvidenceSourceIDRaw(const QString& raw)
{
    // Text that isn't a UUID parses to a null id, which becomes nullopt and lifts the source
    // filter.
    const QUuid id(raw);
    setEvidenceSourceID(id.isNull() ? std::nullopt : std::optional<QUuid>(id));
}

void ResearchWorkspaceViewModel::setRelationFilter(const QString& value)
{
    if (value == m_relationFilter)
        return;
    m_relationFilter = value;
    resetEvidencePaging();
    emit changed();
}

void ResearchWorkspaceViewModel::setInclusionFilter(const QString& value)
{
    if (value == m_inclusionFilter)
        return;
    m_inclusionFilter = value;
    resetEvidencePaging();
    emit changed();
}

QVariantList ResearchWorkspaceViewModel::sourceFilterOptions() const
{
    // The first option's value equals what evidenceSourceIDRaw returns without a source filter, so
    // a selector can match it to the current state.
    QVariantList options{QVariantMap{{QStringLiteral("label"), localized(QStringLiteral("All sources"))},
                                     {QStringLiteral("value"), QString()}}};
    for (const ResearchSource& source : m_store->selectedSources()) {
        options.append(QVariantMap{{QStringLiteral("label"), researchSourceName(source)},
                                   {QStringLiteral("value"), source.id.toString(QUuid::WithoutBraces)}});
    }
    return options;
}

QString ResearchWorkspaceViewModel::passagesCountLine() const
{
    // With 12 matching of 40 displayed passages in 5 groups, the English pattern reads "Matching
    // 12 of 40 passages · 5 groups".
    const auto groups = static_cast<qint64>(m_passageList.groups.size());
    // Worded after the number of groups, the sentence's last number.
    return researchNumberedText(localizedCount(QStringLiteral("Matching %d of %d passages · %d groups"), groups),
                       {static_cast<qint64>(m_passageList.matching.size()),
                        static_cast<qint64>(m_passageList.displayed.size()), groups});
}

QString ResearchWorkspaceViewModel::passagesInclusionLine() const
{
    // Counted over the displayed passages, not the matching ones, so the total stays put when a
    // filter changes.
    const auto total = static_cast<qint64>(m_passageList.displayed.size());
    return researchNumberedText(
        localizedCount(QStringLiteral("Included in analysis: %d of %d passages. Filters only change this list."),
                       total),
        {m_passageList.includedCount(), total});
}

QString ResearchWorkspaceViewModel::passagesEmptyText() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    if (!selected || hasDisplayedPassages())
        return {};
    // The order of these checks matters: an unfinished run is reported first, and the last text is
    // reached only when the scan completed and no deleted passages are recorded.
    if (selected->status != ResearchRunStatus::completed)
        return localized(
            QStringLiteral("Passages appear here during the scan. Exact text counts work before or after scanning."));
    if (selected->deletedEvidenceIDs && !selected->deletedEvidenceIDs->empty())
        return localized(QStringLiteral("All saved passages have been deleted. Source documents are kept."));
    return localized(QStringLiteral("The full scan finished. No passages matching this topic were found."));
}

bool ResearchWorkspaceViewModel::canUseMatchingActions() const
{
    return !m_store->isBusy() && !m_passageList.matching.empty();
}

QString ResearchWorkspaceViewModel::groupPagerText() const
{
    if (!showsGroupPager())
        return {};
    return researchNumberedText(localized(QStringLiteral("Page %d of %d")),
                       {m_passageList.currentPage() + 1, m_passageList.pageCount()});
}

void ResearchWorkspaceViewModel::setGroupPage(int page)
{
    if (page == m_evidenceGroupPage)
        return;
    // This is the requested page; the pager text shows the page m_passageList settled on at the
    // last refresh.
    m_evidenceGroupPage = page;
    emit changed();
}

void ResearchWorkspaceViewModel::clearPassageFilters()
{
    // Resets everything under one changed signal, where calling the single setters would emit once
    // per altered filter.
    resetEvidenceFilters();
    resetEvidencePaging();
    emit changed();
}

void ResearchWorkspaceViewModel::setMatchingInclusion(bool included)
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    if (!selected || !canUseMatchingActions())
        return;
    // Started on the main thread's next turn; the store publishes the edits
    // and the pane redraws from them.
    QPointer<ResearchWorkspaceViewModel> self(this);
    // The research id and passage ids are captured by value now, so a filter or selection change
    // before the next turn can't redirect the edit.
    QTimer::singleShot(0, this, [self, dossierID = selected->id, ids = m_passageList.matchingIDs(), included] {
        if (self)
            self->m_store->evidence().setEvidenceInclusion(dossierID, ids, included, [](bool) {});
    });
}

void ResearchWorkspaceViewModel::requestDeleteMatching()
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    if (!selected || !canUseMatchingActions())
        return;
    // Only asks the question. The ids are fixed in the request, so confirming deletes these
    // passages even if the filters have changed by then.
    setPendingDeletion(ResearchDeletionRequest::ofEvidence(selected->id, m_passageList.matchingIDs()));
}

} // namespace qm
