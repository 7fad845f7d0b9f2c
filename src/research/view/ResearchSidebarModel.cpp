// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchSidebarModel.h"

#include "core/Localization.h"
#include "research/statistics/ResearchCollectionDetail.h"
#include "research/statistics/ResearchMatchingCountResult.h"
#include "research/statistics/ResearchRequestPlanner.h"
#include "research/view/ResearchDeletionQuestion.h"
#include "research/view/ResearchOpenPanel.h"
#include "research/view/ResearchSheetModel.h"
#include "research/view/ResearchWorkspaceSelection.h"
#include "research/store/ResearchArchiveTransfer.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchScanRunner.h"
#include "research/store/ResearchSourceIntake.h"

#include <QPointer>

#include <algorithm>

namespace qm {

// Backs the sidebar's source and research lists and the form that creates a new research. The
// refresh methods rebuild the rows from the store, while the form's title, topic and ticked
// sources live here until submitNewResearch passes them on. Changes to the form are announced
// through the shared selection's notify, and m_sourceIDs is the master copy of the ticks, pushed
// to the source rows after each change. Work that answers through a callback holds a QPointer to
// this object, so a late answer does nothing once the model is gone.
ResearchSidebarModel::ResearchSidebarModel(ResearchWorkspaceSelection& selection, ResearchSheetModel& sheet,
                                           ResearchDeletionQuestion& deletion, Environment environment,
                                           QObject* parent)
    : QObject(parent),
      m_selection(selection),
      m_store(&selection.store()),
      m_sheet(sheet),
      m_deletion(deletion),
      m_env(std::move(environment))
{
}

void ResearchSidebarModel::refreshSources()
{
    std::vector<ResearchSourceListModel::Row> rows;
    rows.reserve(m_store->sources().size());
    for (const ResearchSource& source : m_store->sources())
        rows.push_back(ResearchSourceListModel::rowOf(source));
    m_sources.setRows(std::move(rows));
    // The row model keeps its ticks apart from its rows, so they are handed over again to match
    // m_sourceIDs.
    m_sources.setChecked(m_sourceIDs);
}

QString ResearchSidebarModel::researchSummary(const ResearchDossier& dossier)
{
    // Only a topic that yields a count term can have an exact count; when such a research has no
    // matching result yet, the line says so instead of giving the usual detail.
    if (ResearchRequestPlanner::countTerm(dossier.topic) && !matchingCountResult(dossier))
        return localized(QStringLiteral("Exact count not started"));
    return researchCollectionDetail(dossier);
}

void ResearchSidebarModel::refreshDossiers()
{
    std::vector<ResearchDossierListModel::Row> rows;
    const std::optional<QUuid> selected = m_store->selectedDossierID();
    // An optional compared with a plain id is false when empty, so no row is marked while nothing
    // is selected.
    for (const ResearchDossier& dossier : m_store->dossiers())
        rows.push_back({dossier.id, dossier.title, researchSummary(dossier), selected == dossier.id});
    m_dossiers.setRows(std::move(rows));
    // An open usage sheet lists researches too, so it is rebuilt from the same records.
    m_sheet.refreshSourceUsage();
}

void ResearchSidebarModel::setShowNewDossier(bool shown)
{
    // An unchanged value stops here, which spares listeners a needless update and keeps a two-way
    // QML binding from going round again. The title and topic setters do the same.
    if (shown == m_showNewDossier)
        return;
    m_showNewDossier = shown;
    m_selection.notify();
}

void ResearchSidebarModel::toggleNewDossier()
{
    setShowNewDossier(!m_showNewDossier);
}

void ResearchSidebarModel::selectDossier(const QString& dossierID)
{
    m_store->setSelectedDossierID(QUuid(dossierID));
    // Choosing a saved research puts the form away; what was typed in it stays for the next time
    // it is shown.
    setShowNewDossier(false);
}

void ResearchSidebarModel::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_selection.notify();
}

void ResearchSidebarModel::setTopic(const QString& topic)
{
    if (topic == m_topic)
        return;
    m_topic = topic;
    m_selection.notify();
}

QString ResearchSidebarModel::countHint() const
{
    // The hint exists only while the topic reads as a count request; otherwise it is empty.
    const std::optional<QString> term = ResearchRequestPlanner::countTerm(m_topic);
    if (!term)
        return {};
    // The term goes in after the lookup, because the text with its placeholder is the localization
    // key. With the term "whale" the hint starts: Exact count: “whale”.
    return localized(QStringLiteral("Exact count: “%@”. Counts all selected source text without the model."))
        .replace(QStringLiteral("%@"), *term);
}

QString ResearchSidebarModel::createButtonLabel() const
{
    return ResearchRequestPlanner::countTerm(m_topic) ? localized(QStringLiteral("Create and count"))
                                                      : localized(QStringLiteral("Create and start research"));
}

bool ResearchSidebarModel::canCreate() const
{
    // A topic of white space alone does not count as one. The title is not required.
    return !m_store->isBusy() && !m_sourceIDs.isEmpty() && !m_topic.trimmed().isEmpty();
}

void ResearchSidebarModel::setSourceChecked(const QString& sourceID, bool checked)
{
    const QUuid id(sourceID);
    if (checked)
        m_sourceIDs.insert(id);
    else
        m_sourceIDs.remove(id);
    // The row model compares the new set with its old one and updates only the rows whose tick
    // differs.
    m_sources.setChecked(m_sourceIDs);
    m_selection.notify();
}

void ResearchSidebarModel::submitNewResearch()
{
    // Checked again here, so a call that does not come from the enabled button cannot start a
    // second creation while the store is busy.
    if (!canCreate())
        return;
    // Title, topic and ids are copied now, so typing in the form while the store works does not
    // alter the research being created.
    const QString title = m_title;
    const QString topic = m_topic;
    // The ticked sources in the library's order, then any id the library no
    // longer lists (the store ignores those).
    std::vector<QUuid> ids;
    // A QSet has no fixed order, so the order comes from the library: with A, B and C listed and C
    // and A ticked, the ids are A, C.
    for (const ResearchSource& source : m_store->sources()) {
        if (m_sourceIDs.contains(source.id))
            ids.push_back(source.id);
    }
    for (const QUuid& id : m_sourceIDs) {
        if (std::ranges::find(ids, id) == ids.end())
            ids.push_back(id);
    }
    QPointer<ResearchSidebarModel> self(this);
    // Pending evidence edits are written first. If that fails nothing is created and the form
    // keeps its input.
    m_store->evidence().flushEvidenceEdits([self, title, topic, ids](bool flushed) {
        if (!self || !flushed)
            return;
        self->m_store->createResearch(title, topic, ids, [self, topic](bool created) {
            if (!self || !created)
                return;
            // The fields are cleared directly instead of through their setters, so one notify
            // covers them all. The ticked sources stay ticked for the next research.
            self->m_title.clear();
            self->m_topic.clear();
            self->m_showNewDossier = false;
            self->m_selection.notify();
            // A count topic was counted while it was created.
            if (!ResearchRequestPlanner::countTerm(topic))
                self->m_store->scans().start(false);
        });
    });
}

QSet<QUuid> ResearchSidebarModel::currentSourceIDs() const
{
    // A snapshot for addNewSourceIDs, which finds what an import brought in by comparing the
    // library before and after.
    QSet<QUuid> ids;
    for (const ResearchSource& source : m_store->sources())
        ids.insert(source.id);
    return ids;
}

void ResearchSidebarModel::addNewSourceIDs(const QSet<QUuid>& before)
{
    bool added = false;
    for (const ResearchSource& source : m_store->sources()) {
        // With A and B known before and A, B and C listed now, only C gets ticked. A source the
        // user left unticked was in the snapshot, so it stays unticked.
        if (!before.contains(source.id) && !m_sourceIDs.contains(source.id)) {
            m_sourceIDs.insert(source.id);
            added = true;
        }
    }
    // An import that brought nothing new changes no ticks and notifies nobody.
    if (!added)
        return;
    m_sources.setChecked(m_sourceIDs);
    m_selection.notify();
}

void ResearchSidebarModel::chooseSourceFiles()
{
    if (!m_env.openPanel || m_store->isBusy())
        return;
    QPointer<ResearchSidebarModel> self(this);
    m_env.openPanel->choose(ResearchOpenPanel::Purpose::documents, [self](const QStringList& paths) {
        // An empty list of paths means there is nothing to import, so the library is left alone.
        if (self && !paths.isEmpty())
            self->importSourceFiles(paths);
    });
}

void ResearchSidebarModel::importSourceFiles(const QStringList& paths)
{
    // Must be taken before the import starts; afterwards the new sources would be in the snapshot
    // too and would not be ticked.
    const QSet<QUuid> before = currentSourceIDs();
    QPointer<ResearchSidebarModel> self(this);
    m_store->intake().importFiles(paths, [self, before] {
        if (self)
            self->addNewSourceIDs(before);
    });
}

void ResearchSidebarModel::chooseResearchArchive()
{
    if (!m_env.openPanel || m_store->isBusy())
        return;
    QPointer<ResearchSidebarModel> self(this);
    m_env.openPanel->choose(ResearchOpenPanel::Purpose::archive, [self](const QStringList& paths) {
        // An archive import takes a single file, so only the first path is used.
        if (self && !paths.isEmpty())
            self->importResearchArchive(paths.front());
    });
}

void ResearchSidebarModel::importResearchArchive(const QString& path)
{
    m_store->archive().importArchive(path, [](bool) {});
}

void ResearchSidebarModel::addChatAttachments()
{
    // Without a chat's attachments there is nothing to add, and a busy store is not given more
    // work.
    if (m_env.attachments.empty() || m_store->isBusy())
        return;
    const QSet<QUuid> before = currentSourceIDs();
    QPointer<ResearchSidebarModel> self(this);
    m_store->intake().addAttachmentSources(m_env.attachments, [self, before] {
        if (self)
            self->addNewSourceIDs(before);
    });
}

void ResearchSidebarModel::pasteText()
{
    if (!m_store->isBusy())
        m_sheet.setModal(ResearchModal::paste());
}

void ResearchSidebarModel::editSource(const QString& sourceID)
{
    // The source must still be in the library, since the metadata sheet fills itself from its
    // record.
    if (!m_store->isBusy() && m_selection.sourceWithID(QUuid(sourceID)))
        m_sheet.setModal(ResearchModal::metadata(QUuid(sourceID)));
}

void ResearchSidebarModel::requestSourceDeletion(const QString& sourceID)
{
    const QUuid id(sourceID);
    const ResearchSource* source = m_selection.sourceWithID(id);
    if (!source || m_store->isBusy())
        return;
    // A source that any saved research refers to is not offered for deletion: the sheet listing
    // those researches opens instead. Only an unused source leads to the deletion question.
    const bool inUse = std::ranges::any_of(m_store->dossiers(), [&](const ResearchDossier& dossier) {
        return std::ranges::find(dossier.sourceIDs, id) != dossier.sourceIDs.end();
    });
    if (inUse)
        m_sheet.setModal(ResearchModal::sourceUsage(id));
    else
        m_deletion.setPendingDeletion(ResearchDeletionRequest::ofSource(*source));
}


void ResearchSidebarModel::forgetSource(const QUuid& sourceID)
{
    // Drops only the tick; the row itself goes when refreshSources next reads the store. Without
    // this, canCreate could stay true on the strength of a source that is gone.
    m_sourceIDs.remove(sourceID);
    m_sources.setChecked(m_sourceIDs);
    m_selection.notify();
}

} // namespace qm
