// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchOverviewPaneModel.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "research/AssistantResearchRouting.h"
#include "research/ResearchRunStatus.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchNumberedText.h"
#include "research/view/ResearchSourceName.h"
#include "research/view/ResearchWorkspaceSelection.h"

namespace qm {

// Turns the state of the selected research into the texts, flags and numbers a pane binds to. The
// getters keep nothing between calls: they ask the selection or its store anew, so each answer
// reflects the state at the moment of reading. With no research selected they fall back to empty
// texts, false, zero or a default label instead of failing. The actions go back through the same
// selection, which starts the run or switches the pane.
ResearchOverviewPaneModel::ResearchOverviewPaneModel(ResearchWorkspaceSelection& selection, QObject* parent)
    : QObject(parent), m_selection(selection), m_store(&selection.store())
{
}

QString ResearchOverviewPaneModel::questionLine() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    return selected ? AssistantResearchRouting::shownTopic(selected->topic) : QString();
}

QString ResearchOverviewPaneModel::sourcesLine() const
{
    QStringList labels;
    // The labels keep the order the store gives; with no sources the joined line is empty.
    for (const ResearchSource& source : m_store->selectedSources())
        labels << researchSourceName(source);
    return labels.join(QStringLiteral(" \u00b7 "));
}

bool ResearchOverviewPaneModel::isCountLayout() const
{
    // A selected count term switches the layout, and that hides the run control and the collection
    // actions below.
    return m_selection.selectedCountTerm().has_value();
}

QString ResearchOverviewPaneModel::scanStatusTitle() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    if (!selected)
        return {};
    // The switch has no default label, so a new status can raise a compiler warning here; until it
    // is handled, the title would be empty.
    switch (selected->status) {
    case ResearchRunStatus::ready:
        return localized(QStringLiteral("Not started"));
    case ResearchRunStatus::running:
        return localized(QStringLiteral("Scanning source text"));
    case ResearchRunStatus::paused:
        return localized(QStringLiteral("Scan paused"));
    case ResearchRunStatus::completed:
        return localized(QStringLiteral("Full scan completed"));
    case ResearchRunStatus::failed:
        return localized(QStringLiteral("Scan needs attention"));
    }
    return {};
}

QString ResearchOverviewPaneModel::scanStatusSymbol() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    // Only a completed scan gets the check mark; paused, failed and missing ones share the
    // magnifier, so the title has to tell them apart.
    return selected && selected->status == ResearchRunStatus::completed ? QStringLiteral("checkmark.circle.fill")
                                                                        : QStringLiteral("text.magnifyingglass");
}

bool ResearchOverviewPaneModel::scanProgressIsHint() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    // Both conditions count: a research that is ready but already has processed chunks shows its
    // numbers, not the hint.
    return selected && selected->status == ResearchRunStatus::ready && selected->processedChunkIDs.isEmpty();
}

QString ResearchOverviewPaneModel::scanProgressText() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    if (!selected)
        return {};
    // Past this point the numbers fill the placeholders by position: 12 processed chunks of 40
    // with 5 passages reads "12 of 40 text sections reviewed · 5 passages saved". A translation
    // must therefore keep the order reviewed, total, passages.
    if (scanProgressIsHint())
        return localized(QStringLiteral("No text has been reviewed yet. Start the research to collect passages."));
    // Worded after the number of passages, the sentence's last number.
    return researchNumberedText(localizedCount(QStringLiteral("%d of %d text sections reviewed · %d passages saved"),
                                      static_cast<qint64>(selected->evidence.size())),
                       {selected->processedChunkIDs.size(), selected->totalChunks,
                        static_cast<qint64>(selected->evidence.size())});
}

QString ResearchOverviewPaneModel::scanFinishedText() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    // Speaks only for a completed scan with no passages left; in other states the line stays
    // empty.
    if (!selected || selected->status != ResearchRunStatus::completed || !selected->evidence.empty())
        return {};
    // Recorded deletions tell a collection the user emptied from a scan that found nothing. The
    // list is optional, so its presence is checked before its content.
    if (selected->deletedEvidenceIDs && !selected->deletedEvidenceIDs->empty())
        return localized(QStringLiteral("All saved passages have been deleted. Source documents are kept."));
    return localized(QStringLiteral("The full scan finished. No passages matching this topic were found."));
}

bool ResearchOverviewPaneModel::showsProgressBar() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    // Without chunks there is no range to draw, so a total of 0 never reaches a visible bar.
    if (!selected || selected->totalChunks < 1)
        return false;
    // A ready research has no progress yet and a completed one needs no bar; a failed one keeps it
    // to show how far the scan got.
    return selected->status == ResearchRunStatus::running || selected->status == ResearchRunStatus::paused
           || selected->status == ResearchRunStatus::failed;
}

double ResearchOverviewPaneModel::progressValue() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    // Counts processed chunks, the same unit as progressTotal: 12 of 40 fills the bar to 30
    // percent.
    return selected ? static_cast<double>(selected->processedChunkIDs.size()) : 0.0;
}

double ResearchOverviewPaneModel::progressTotal() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    return selected ? static_cast<double>(selected->totalChunks) : 0.0;
}

bool ResearchOverviewPaneModel::showsRunControl() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    // Any work of the store hides the control, not just this research's scan. A research whose
    // status is still running while the store is idle does get it, titled as a resume.
    return selected && !isCountLayout() && !m_store->isBusy() && selected->status != ResearchRunStatus::completed;
}

QString ResearchOverviewPaneModel::runControlTitle() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    // Every status but ready reads as a resume, and so does an empty selection, where
    // showsRunControl keeps the control hidden.
    return selected && selected->status == ResearchRunStatus::ready ? localized(QStringLiteral("Start research"))
                                                                    : localized(QStringLiteral("Resume full scan"));
}

QString ResearchOverviewPaneModel::lastError() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    // A missing error and an empty one look the same to the view.
    return selected ? selected->lastError.value_or(QString()) : QString();
}

QString ResearchOverviewPaneModel::modelLabel() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    return selected ? selected->modelLabel.value_or(QString()) : QString();
}

bool ResearchOverviewPaneModel::showsCollectionActions() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    // Needs at least one saved passage, but not a finished scan: a paused research with passages
    // can be browsed too.
    return selected && !isCountLayout() && !selected->evidence.empty();
}

QString ResearchOverviewPaneModel::browsePassagesTitle() const
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    const qint64 count = selected ? static_cast<qint64>(selected->evidence.size()) : 0;
    // The count is used twice: first to choose the wording, then to fill the placeholder.
    // QString::replace fills every "%d" with the same number, which fits a text with a single
    // count.
    return localizedCount(QStringLiteral("Browse %d passages"), count).replace(QStringLiteral("%d"), QString::number(count));
}

void ResearchOverviewPaneModel::runSelectedResearch()
{
    // `selected` holds its own copy of the dossier, so the ID stays valid through the call even if
    // the run changes the stored one. With nothing selected the call does nothing.
    if (const std::optional<ResearchDossier> selected = m_selection.selectedDossier())
        m_selection.runResearch(selected->id);
}

void ResearchOverviewPaneModel::browsePassages()
{
    // Only the selection changes; this model keeps no pane of its own that could drift from it.
    m_selection.setPane(ResearchPane::passages);
}

void ResearchOverviewPaneModel::analyzeCollection()
{
    m_selection.setPane(ResearchPane::analysis);
}

} // namespace qm
