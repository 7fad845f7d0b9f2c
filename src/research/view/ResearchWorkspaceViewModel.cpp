// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchWorkspaceViewModel.h"

#include "core/FeedbackContext.h"
#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/QuillmarshLog.h"
#include "core/roles/HelpWindowControl.h"
#include "research/ResearchEvidenceGrouping.h"
#include "research/statistics/ResearchRequestPlanner.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/view/ResearchEditorSheet.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>

namespace qm {

ResearchWorkspaceViewModel::ResearchWorkspaceViewModel(Environment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment)), m_store(m_env.store)
{
    Q_ASSERT(m_store);
    // First, so every reader of `changed` sees the passages it describes.
    connect(this, &ResearchWorkspaceViewModel::changed, this, &ResearchWorkspaceViewModel::refreshPassages);
    connect(this, &ResearchWorkspaceViewModel::changed, this, &ResearchWorkspaceViewModel::refreshAnalysisCards);
    m_watchedSelection = m_store->selectedDossierID();
    const std::optional<ResearchDossier> selected = selectedDossier();
    if (selected)
        m_watchedSourceIDs = selected->sourceIDs;
    const auto refresh = [this] { storeChanged(); };
    for (auto signal : {&ResearchStore::isBusyChanged, &ResearchStore::progressTextChanged,
                        &ResearchStore::activityChanged, &ResearchStore::generatedCharactersChanged,
                        &ResearchStore::engineProgressTextChanged, &ResearchStore::isStoppingChanged,
                        &ResearchStore::errorMessageChanged, &ResearchStore::evidenceEditsChanged,
                        &ResearchStore::isSavingEvidenceChanged})
        connect(m_store, signal, this, refresh);
    connect(m_store, &ResearchStore::sourcesChanged, this, [this] {
        refreshSources();
        refreshCountCards();
        storeChanged();
    });
    connect(m_store, &ResearchStore::dossiersChanged, this, [this] {
        refreshDossiers();
        refreshCountCards();
        watchSelectedSourceIDs();
        storeChanged();
    });
    connect(m_store, &ResearchStore::selectedDossierIDChanged, this, [this] {
        refreshDossiers();
        refreshCountCards();
        // The change handlers run after the change and never for the value
        // the screen first showed.
        if (m_store->selectedDossierID() != m_watchedSelection) {
            m_watchedSelection = m_store->selectedDossierID();
            resetForSelectedDossier();
        }
        watchSelectedSourceIDs();
        storeChanged();
    });
    InterfaceLanguage::followChanges(this, [this] {
        refreshSources();
        refreshDossiers();
        refreshCountCards();
        emit changed();
        emit deletionChanged();
    });
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &ResearchWorkspaceViewModel::tick);
    refreshSources();
    refreshDossiers();
    refreshCountCards();
    refreshPassages();
    updateTick();
}

ResearchWorkspaceViewModel::~ResearchWorkspaceViewModel() = default;

QDateTime ResearchWorkspaceViewModel::now() const
{
    return m_env.now ? m_env.now() : QDateTime::currentDateTimeUtc();
}

void ResearchWorkspaceViewModel::storeChanged()
{
    updateTick();
    emit changed();
}

void ResearchWorkspaceViewModel::tick()
{
    emit changed();
}

void ResearchWorkspaceViewModel::updateTick()
{
    const bool wanted = showsActivity() && m_store->activityStartedAt().has_value();
    if (wanted && !m_tick.isActive())
        m_tick.start();
    else if (!wanted && m_tick.isActive())
        m_tick.stop();
}

// --- frame ---

bool ResearchWorkspaceViewModel::isLoaded() const
{
    return m_store->isLoaded();
}

bool ResearchWorkspaceViewModel::isBusy() const
{
    return m_store->isBusy();
}

QString ResearchWorkspaceViewModel::errorMessage() const
{
    return m_store->errorMessage().value_or(QString());
}

bool ResearchWorkspaceViewModel::showsActivity() const
{
    return m_store->isBusy() && !m_store->isSavingEvidence();
}

ResearchActivityLines ResearchWorkspaceViewModel::activityLines() const
{
    ResearchActivityLines::State state;
    state.isStopping = m_store->isStopping();
    state.progressText = m_store->progressText();
    state.engineProgressText = m_store->engineProgressText();
    state.startedAt = m_store->activityStartedAt();
    state.generatedCharacters = m_store->generatedCharacters();
    state.hasJob = m_store->activeJobID().has_value();
    return ResearchActivityLines::of(state, now());
}

QString ResearchWorkspaceViewModel::activityTitle() const
{
    return activityLines().title;
}

QString ResearchWorkspaceViewModel::activityDetail() const
{
    return activityLines().detail;
}

QString ResearchWorkspaceViewModel::elapsedLine() const
{
    return activityLines().elapsed;
}

QString ResearchWorkspaceViewModel::charactersLine() const
{
    return activityLines().characters;
}

bool ResearchWorkspaceViewModel::showsStop() const
{
    return activityLines().showsStop;
}

QString ResearchWorkspaceViewModel::stopTitle() const
{
    return activityLines().stopTitle;
}

bool ResearchWorkspaceViewModel::canStop() const
{
    return activityLines().canStop;
}

void ResearchWorkspaceViewModel::stop()
{
    if (canStop())
        m_store->stop();
}

void ResearchWorkspaceViewModel::dismissError()
{
    m_store->setErrorMessage(std::nullopt);
}

void ResearchWorkspaceViewModel::contactSupport()
{
    if (m_env.helpWindow)
        m_env.helpWindow->open(FeedbackContext::research);
}

void ResearchWorkspaceViewModel::loadOnAppear()
{
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    QPointer<ResearchWorkspaceViewModel> self(this);
    m_store->loadIfNeeded([self] {
        if (!self)
            return;
        self->m_showNewDossier = self->m_store->dossiers().empty();
        const std::optional<ResearchDossier> selected = self->selectedDossier();
        self->m_term = selected ? ResearchRequestPlanner::countTerm(selected->topic).value_or(QString()) : QString();
        emit self->changed();
        self->setPendingFocusEvidenceID(self->m_env.initialEvidenceID);
    });
}

void ResearchWorkspaceViewModel::setPendingFocusEvidenceID(std::optional<QUuid> id)
{
    if (id == m_pendingFocusEvidenceID)
        return;
    m_pendingFocusEvidenceID = id;
    if (id)
        focusPassage(*id);
    emit changed();
}

void ResearchWorkspaceViewModel::closeWorkspace()
{
    QPointer<ResearchWorkspaceViewModel> self(this);
    m_store->evidence().flushEvidenceEdits([self](bool saved) {
        if (self && saved)
            emit self->closeRequested();
    });
}

void ResearchWorkspaceViewModel::resetEvidenceFilters()
{
    const bool changedAny = !m_evidenceQuery.isEmpty() || m_evidenceSourceID || m_relationFilter != u"all"_qs
                            || m_inclusionFilter != u"all"_qs;
    m_evidenceQuery.clear();
    m_evidenceSourceID.reset();
    m_relationFilter = QStringLiteral("all");
    m_inclusionFilter = QStringLiteral("all");
    // A change of any filter sends the passages back to their first pages.
    if (changedAny)
        resetEvidencePaging();
}

void ResearchWorkspaceViewModel::setEvidenceQuery(const QString& query)
{
    if (query == m_evidenceQuery)
        return;
    m_evidenceQuery = query;
    resetEvidencePaging();
    emit changed();
}

void ResearchWorkspaceViewModel::resetEvidencePaging()
{
    m_evidenceGroupPage = 0;
    m_evidencePagesByGroup.clear();
}

void ResearchWorkspaceViewModel::clearSourceSearch()
{
    m_searchRequestID.reset();
    m_isSearching = false;
    setSearchPage(std::nullopt);
}

void ResearchWorkspaceViewModel::watchSelectedSourceIDs()
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    std::optional<std::vector<QUuid>> ids;
    if (selected)
        ids = selected->sourceIDs;
    if (ids == m_watchedSourceIDs)
        return;
    m_watchedSourceIDs = std::move(ids);
    clearSourceSearch();
}

void ResearchWorkspaceViewModel::resetForSelectedDossier()
{
    resetEvidenceFilters();
    clearSourceSearch();
    const std::optional<ResearchDossier> selected = selectedDossier();
    m_term = selected ? ResearchRequestPlanner::countTerm(selected->topic).value_or(QString()) : QString();
    m_caseSensitive = false;
    m_question.clear();
    m_selectedPane = m_pendingFocusEvidenceID ? ResearchPane::passages : ResearchPane::overview;
    m_expandedGroups.clear();
    m_expandedPassages.clear();
    resetEvidencePaging();
    emit changed();
}

// A passage handed over from a chat answer may belong to another research
// than the selected one: that research is selected first, so the passage is
// shown and its id does not stay pending to force the passages pane on every
// later selection. An id that no research holds is dropped.
bool ResearchWorkspaceViewModel::focusPassage(const QUuid& evidenceID)
{
    const auto holds = [&](const ResearchDossier& dossier) {
        return std::ranges::any_of(dossier.evidence, [&](const ResearchEvidence& e) { return e.id == evidenceID; });
    };
    std::optional<ResearchDossier> dossier = selectedDossier();
    if (!dossier || !holds(*dossier)) {
        const auto holder = std::ranges::find_if(m_store->dossiers(), holds);
        if (holder == m_store->dossiers().end()) {
            if (m_pendingFocusEvidenceID == evidenceID) {
                m_pendingFocusEvidenceID.reset();
                emit changed();
            }
            return false;
        }
        dossier = *holder;
    }
    m_store->setSelectedDossierID(dossier->id);
    resetEvidenceFilters();
    m_selectedPane = ResearchPane::passages;
    emit changed();

    const std::vector<ResearchEvidenceGrouping::Group> groups =
        ResearchEvidenceGrouping::groups(m_store->evidence().displayedEvidence(*dossier));
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto& passages = groups[g].evidence;
        const auto found = std::ranges::find_if(passages, [&](const ResearchEvidence& e) { return e.id == evidenceID; });
        if (found == passages.end())
            continue;
        const qsizetype p = found - passages.begin();
        const QUuid groupID = groups[g].id();
        const QUuid dossierID = dossier->id;
        // After the cleared filters and the pane have taken effect.
        QPointer<ResearchWorkspaceViewModel> self(this);
        QTimer::singleShot(0, this, [self, dossierID, g, groupID, p, evidenceID] {
            if (!self || self->m_store->selectedDossierID() != dossierID)
                return;
            self->revealPassage(static_cast<qsizetype>(g), groupID, p, evidenceID);
            emit self->scrollToPassageRequested(evidenceID.toString(QUuid::WithoutBraces));
            // Which number, never what: for scripts that drive the window.
            QuillmarshLog::app.debug(QStringLiteral("Research brings passage %1 into view")
                                         .arg(self->m_passageList.numbers.value(evidenceID)));
            if (self->m_pendingFocusEvidenceID == evidenceID)
                self->m_pendingFocusEvidenceID.reset();
            emit self->changed();
        });
        return true;
    }
    return false;
}

void ResearchWorkspaceViewModel::revealPassage(qsizetype groupIndex, const QUuid& groupID, qsizetype indexInGroup,
                                               const QUuid& evidenceID)
{
    m_selectedPane = ResearchPane::passages;
    m_evidenceGroupPage = static_cast<int>(groupIndex / groupsPerPage);
    m_evidencePagesByGroup[groupID] = static_cast<int>(indexInGroup / passagesPerGroupPage);
    m_expandedPassages.insert(evidenceID);
    m_expandedGroups.insert(groupID);
    emit changed();
}

bool ResearchWorkspaceViewModel::handlePassageLink(const QString& link)
{
    // Compared as written, exactly: a parsed URL would lower-case the scheme
    // and the host. A passage link is never handed to the desktop.
    static const QString prefix = QStringLiteral("quillmarsh-research://");
    if (!link.startsWith(prefix))
        return false;
    const QString rest = link.mid(prefix.size());
    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0 || rest.left(slash) != u"passage"_qs)
        return false;
    const QUuid id(rest.section(u'/', -1));
    if (id.isNull())
        return false;
    return focusPassage(id);
}

void ResearchWorkspaceViewModel::reportPlacement(const QString& part, qreal x, qreal y, qreal width, qreal height)
{
    m_placements.note(part, QRectF(x, y, width, height));
}

// --- header ---

QString ResearchWorkspaceViewModel::selectedTitle() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    return selected ? selected->title : QString();
}

void ResearchWorkspaceViewModel::setSelectedPane(ResearchPane pane)
{
    if (pane == m_selectedPane)
        return;
    m_selectedPane = pane;
    emit changed();
}

void ResearchWorkspaceViewModel::setSelectedPaneRaw(const QString& raw)
{
    if (const std::optional<ResearchPane> pane = researchPaneFromRawValue(raw))
        setSelectedPane(*pane);
}

bool ResearchWorkspaceViewModel::showsUnsavedNotice() const
{
    return hasSelection() && m_store->hasUnsavedEvidenceEdits();
}

QString ResearchWorkspaceViewModel::unsavedNoticeText() const
{
    return m_store->isSavingEvidence() ? localized(QStringLiteral("Saving your changes…"))
                                       : localized(QStringLiteral("Unsaved changes"));
}

bool ResearchWorkspaceViewModel::showsRetrySaving() const
{
    return showsUnsavedNotice() && !m_store->isSavingEvidence();
}

void ResearchWorkspaceViewModel::retrySaving()
{
    m_store->evidence().flushEvidenceEdits([](bool) {});
}

void ResearchWorkspaceViewModel::renameResearch()
{
    if (const std::optional<ResearchDossier> selected = selectedDossier())
        setModal(ResearchModal::rename(selected->id));
}

void ResearchWorkspaceViewModel::addSourcesToResearch()
{
    if (const std::optional<ResearchDossier> selected = selectedDossier())
        setModal(ResearchModal::addSources(selected->id));
}

void ResearchWorkspaceViewModel::requestResearchDeletion()
{
    if (const std::optional<ResearchDossier> selected = selectedDossier())
        setPendingDeletion(ResearchDeletionRequest::ofDossier(*selected));
}

} // namespace qm
