// SPDX-License-Identifier: GPL-3.0-or-later
// The workspace's sidebar and new-research form: bringing sources in, the
// source rows' actions, the saved-research list and creating a research.
#include "research/view/ResearchWorkspaceViewModel.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "research/repository/ResearchRepository.h"
#include "research/statistics/ResearchMatchingCountResult.h"
#include "research/statistics/ResearchRequestPlanner.h"
#include "research/store/ResearchArchiveTransfer.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchPassageCollector.h"
#include "research/store/ResearchScanRunner.h"
#include "research/store/ResearchSourceIntake.h"
#include "research/view/ResearchOpenPanel.h"
#include "research/view/ResearchOriginalOpener.h"

#include <QFileDevice>
#include <QFileInfo>

#include <algorithm>

namespace qm {

// Turns the store's sources and researches into sidebar rows, holds the form's title, topic and
// ticked sources, and runs the import, edit, delete and create actions. The store keeps the
// records; the ticked ids in m_sourceIDs are kept here and shared by the row ticks, the imports
// and the form's submit. An import takes a snapshot of the known ids before it starts, so that its
// callback can tick just what arrived. Creating a research runs in a fixed chain: flush the
// evidence edits, create, then start the scan unless the topic is a count. Callbacks that come
// back to this object hold it through a QPointer and do nothing once it is gone.
const ResearchSource* ResearchWorkspaceViewModel::sourceWithID(const QUuid& id) const
{
    const auto& all = m_store->sources();
    const auto found = std::ranges::find_if(all, [&](const ResearchSource& s) { return s.id == id; });
    // The address of an element in the store's list, not a copy: use it at once and do not keep it
    // across a change to the sources.
    return found == all.end() ? nullptr : &*found;
}

void ResearchWorkspaceViewModel::refreshSources()
{
    std::vector<ResearchSourceListModel::Row> rows;
    rows.reserve(m_store->sources().size());
    for (const ResearchSource& source : m_store->sources())
        rows.push_back(ResearchSourceListModel::rowOf(source));
    m_sources.setRows(std::move(rows));
    // The rows are built from the sources alone, so the ticks have to be put back after each new
    // set of rows.
    m_sources.setChecked(m_sourceIDs);
}

QString ResearchWorkspaceViewModel::researchSummary(const ResearchDossier& dossier)
{
    // The topic decides which summary is shown: a count term gets its total, any other topic its
    // number of saved passages.
    if (ResearchRequestPlanner::countTerm(dossier.topic)) {
        const std::optional<ResearchCountResult> result = matchingCountResult(dossier);
        if (!result)
            return localized(QStringLiteral("Exact count not started"));
        qint64 total = 0;
        // The result holds one count per source, so sources with 3, 0 and 4 occurrences are shown
        // as 7.
        for (const ResearchSourceCount& count : result->counts)
            total += count.count;
        return localizedCount(QStringLiteral("“%@”: %d occurrences"), total)
            .replace(QStringLiteral("%@"), result->term)
            .replace(QStringLiteral("%d"), QString::number(total));
    }
    const auto passages = static_cast<qint64>(dossier.evidence.size());
    return localizedCount(QStringLiteral("%d saved passages"), passages)
        .replace(QStringLiteral("%d"), QString::number(passages));
}

void ResearchWorkspaceViewModel::refreshDossiers()
{
    std::vector<ResearchDossierListModel::Row> rows;
    const std::optional<QUuid> selected = m_store->selectedDossierID();
    // Without a selection the optional compares unequal to each id, so no row is marked.
    for (const ResearchDossier& dossier : m_store->dossiers())
        rows.push_back({dossier.id, dossier.title, researchSummary(dossier), selected == dossier.id});
    m_dossiers.setRows(std::move(rows));
    // An open source-usage sheet is rebuilt along with the list, so it does not go on showing the
    // researches as they were.
    if (m_modal && m_modal->kind == ResearchModal::Kind::sourceUsage)
        makeSheetContent();
}

void ResearchWorkspaceViewModel::setShowNewDossier(bool shown)
{
    // An unchanged value emits nothing, so a view that writes back what it has just read sets off
    // no further update.
    if (shown == m_showNewDossier)
        return;
    m_showNewDossier = shown;
    emit changed();
}

void ResearchWorkspaceViewModel::toggleNewDossier()
{
    setShowNewDossier(!m_showNewDossier);
}

void ResearchWorkspaceViewModel::selectDossier(const QString& dossierID)
{
    // Text that is not a valid id becomes a null QUuid and is passed on as such. The form is
    // closed so that the chosen research can show.
    m_store->setSelectedDossierID(QUuid(dossierID));
    setShowNewDossier(false);
}

void ResearchWorkspaceViewModel::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void ResearchWorkspaceViewModel::setTopic(const QString& topic)
{
    if (topic == m_topic)
        return;
    m_topic = topic;
    emit changed();
}

QString ResearchWorkspaceViewModel::countHint() const
{
    // The same planner test decides this hint, the button's label, the list summary and whether a
    // scan follows creation. Change one alone and the form promises something other than what
    // happens.
    const std::optional<QString> term = ResearchRequestPlanner::countTerm(m_topic);
    if (!term)
        return {};
    return localized(QStringLiteral("Exact count: “%@”. Counts all selected source text without the model."))
        .replace(QStringLiteral("%@"), *term);
}

QString ResearchWorkspaceViewModel::createButtonLabel() const
{
    return ResearchRequestPlanner::countTerm(m_topic) ? localized(QStringLiteral("Create and count"))
                                                      : localized(QStringLiteral("Create and start research"));
}

bool ResearchWorkspaceViewModel::canCreate() const
{
    // A title is not required, and a topic of nothing but blanks counts as empty.
    return !m_store->isBusy() && !m_sourceIDs.isEmpty() && !m_topic.trimmed().isEmpty();
}

void ResearchWorkspaceViewModel::setSourceChecked(const QString& sourceID, bool checked)
{
    const QUuid id(sourceID);
    if (checked)
        m_sourceIDs.insert(id);
    else
        m_sourceIDs.remove(id);
    m_sources.setChecked(m_sourceIDs);
    emit changed();
}

void ResearchWorkspaceViewModel::submitNewResearch()
{
    // Tested again here, so the rule also holds for a call that does not come from an enabled
    // button.
    if (!canCreate())
        return;
    // Copied now because the flush may answer later: the research gets what the form held on
    // submit, not what was typed since.
    const QString title = m_title;
    const QString topic = m_topic;
    // The ticked sources in the library's order, then any id the library no
    // longer lists (the store ignores those).
    std::vector<QUuid> ids;
    // With A, B, C in the library and C, A and an unlisted X ticked, this loop gives A, C and the
    // next one adds X.
    for (const ResearchSource& source : m_store->sources()) {
        if (m_sourceIDs.contains(source.id))
            ids.push_back(source.id);
    }
    for (const QUuid& id : m_sourceIDs) {
        if (std::ranges::find(ids, id) == ids.end())
            ids.push_back(id);
    }
    QPointer<ResearchWorkspaceViewModel> self(this);
    // If the edits cannot be saved, nothing is created and the form keeps its text.
    m_store->evidence().flushEvidenceEdits([self, title, topic, ids](bool flushed) {
        if (!self || !flushed)
            return;
        // The topic is captured by value because m_topic is cleared before the test that decides
        // on the scan.
        self->m_store->createResearch(title, topic, ids, [self, topic](bool created) {
            if (!self || !created)
                return;
            // Cleared only once the research exists, so a failed creation leaves the entries in
            // place. The fields are set directly to announce them with one signal; the ticked
            // sources stay as they are.
            self->m_title.clear();
            self->m_topic.clear();
            self->m_showNewDossier = false;
            emit self->changed();
            // A count topic was counted while it was created.
            if (!ResearchRequestPlanner::countTerm(topic))
                self->m_store->scans().start(false);
        });
    });
}

QSet<QUuid> ResearchWorkspaceViewModel::currentSourceIDs() const
{
    QSet<QUuid> ids;
    for (const ResearchSource& source : m_store->sources())
        ids.insert(source.id);
    return ids;
}

// Ticks the sources that are in the library now but not in the snapshot. With A and B known before
// and A, B, C now, only C is ticked; a B the user left unticked stays so.
void ResearchWorkspaceViewModel::addNewSourceIDs(const QSet<QUuid>& before)
{
    bool added = false;
    for (const ResearchSource& source : m_store->sources()) {
        if (!before.contains(source.id) && !m_sourceIDs.contains(source.id)) {
            m_sourceIDs.insert(source.id);
            added = true;
        }
    }
    if (!added)
        return;
    m_sources.setChecked(m_sourceIDs);
    emit changed();
}

void ResearchWorkspaceViewModel::chooseSourceFiles()
{
    if (!m_env.openPanel || m_store->isBusy())
        return;
    QPointer<ResearchWorkspaceViewModel> self(this);
    m_env.openPanel->choose(ResearchOpenPanel::Purpose::documents, [self](const QStringList& paths) {
        // An empty list means nothing was chosen, and no import is started.
        if (self && !paths.isEmpty())
            self->importSourceFiles(paths);
    });
}

void ResearchWorkspaceViewModel::importSourceFiles(const QStringList& paths)
{
    // Has to be taken before the import starts: a later snapshot would already hold the new
    // sources, and none of them would be ticked.
    const QSet<QUuid> before = currentSourceIDs();
    QPointer<ResearchWorkspaceViewModel> self(this);
    m_store->intake().importFiles(paths, [self, before] {
        if (self)
            self->addNewSourceIDs(before);
    });
}

void ResearchWorkspaceViewModel::chooseResearchArchive()
{
    if (!m_env.openPanel || m_store->isBusy())
        return;
    QPointer<ResearchWorkspaceViewModel> self(this);
    m_env.openPanel->choose(ResearchOpenPanel::Purpose::archive, [self](const QStringList& paths) {
        // One archive is imported at a time, so only the first path is used.
        if (self && !paths.isEmpty())
            self->importResearchArchive(paths.front());
    });
}

void ResearchWorkspaceViewModel::importResearchArchive(const QString& path)
{
    // Unlike files and attachments, an archive leaves the form's ticks alone, so no snapshot is
    // taken and the callback has nothing to do.
    m_store->archive().importArchive(path, [](bool) {});
}

void ResearchWorkspaceViewModel::addChatAttachments()
{
    if (m_env.attachments.empty() || m_store->isBusy())
        return;
    const QSet<QUuid> before = currentSourceIDs();
    QPointer<ResearchWorkspaceViewModel> self(this);
    m_store->intake().addAttachmentSources(m_env.attachments, [self, before] {
        if (self)
            self->addNewSourceIDs(before);
    });
}

void ResearchWorkspaceViewModel::pasteText()
{
    if (!m_store->isBusy())
        setModal(ResearchModal::paste());
}

void ResearchWorkspaceViewModel::editSource(const QString& sourceID)
{
    // An id the library does not list opens no sheet.
    if (!m_store->isBusy() && sourceWithID(QUuid(sourceID)))
        setModal(ResearchModal::metadata(QUuid(sourceID)));
}

// The store hands back only an original it verified (inside the originals
// folder, not a link, its digest the recorded one). It is opened as a local
// file URL, and a file that could run as a program is never handed to the
// desktop, which might execute it instead of showing it.
void ResearchWorkspaceViewModel::openOriginalDocument(const QString& sourceID)
{
    QPointer<ResearchWorkspaceViewModel> self(this);
    m_store->passages().savedOriginalURL(QUuid(sourceID), [self](std::optional<QString> path) {
        if (!self || !path)
            return;
        const QFileInfo info(*path);
        const auto executable = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther
                                | QFileDevice::ExeUser;
        // One execute bit is enough to refuse the file: permissions of 0644 pass, 0755 or 0744 do
        // not.
        if (!info.isFile() || info.isSymLink() || (info.permissions() & executable)) {
            self->m_store->setErrorMessage(localized(QString::fromLatin1(ResearchRepository::originalUnverifiedMessage)));
            return;
        }
        if (self->m_env.originalOpener)
            self->m_env.originalOpener->open(info.absoluteFilePath());
    });
}

void ResearchWorkspaceViewModel::requestSourceDeletion(const QString& sourceID)
{
    const QUuid id(sourceID);
    const ResearchSource* source = sourceWithID(id);
    if (!source || m_store->isBusy())
        return;
    // A source that at least one research still lists gets the usage sheet instead of the deletion
    // question.
    const bool inUse = std::ranges::any_of(m_store->dossiers(), [&](const ResearchDossier& dossier) {
        return std::ranges::find(dossier.sourceIDs, id) != dossier.sourceIDs.end();
    });
    if (inUse)
        setModal(ResearchModal::sourceUsage(id));
    else
        setPendingDeletion(ResearchDeletionRequest::ofSource(*source));
}

} // namespace qm
