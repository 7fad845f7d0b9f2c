// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchWorkspaceViewModel.h"

#include "core/FeedbackContext.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/roles/HelpWindowControl.h"
#include "research/ResearchEvidenceGrouping.h"
#include "research/repository/ResearchRepository.h"
#include "research/view/ResearchOriginalOpener.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchPassageCollector.h"
#include "ui/InterfaceLanguage.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace qm {

namespace {

// A section's texts follow every change the workspace's sections announce.
template <typename Section>
void forwardChanges(ResearchWorkspaceSelection& selection, Section& section)
{
    // Signal to signal, with no slot between: the section's own `changed` is emitted within the
    // selection's. Section must therefore have a `changed` signal that needs no arguments.
    QObject::connect(&selection, &ResearchWorkspaceSelection::changed, &section, &Section::changed);
}

} // namespace

// The members are built in the order the header declares them, not in the order of this list. That
// puts m_deletion, initialised in the header, before m_sheet, and m_counts after m_find, which it
// is given. The search, the clock and the attachments are each moved out of the environment once,
// so no later member may read them from it.
ResearchWorkspaceViewModel::ResearchWorkspaceViewModel(Environment environment, QObject* parent)
    : QObject(parent),
      m_store(environment.store),
      m_initialEvidenceID(environment.initialEvidenceID),
      m_originalOpener(environment.originalOpener),
      m_helpWindow(environment.helpWindow),
      m_selection(*environment.store, this),
      m_sheet(m_selection, [this](const QUuid& id) { openOriginalDocument(id.toString(QUuid::WithoutBraces)); },
              this),
      m_find(m_selection, m_sheet, std::move(environment.search), this),
      m_activity(m_selection, std::move(environment.now), this),
      m_sidebar(m_selection, m_sheet, m_deletion, {std::move(environment.attachments), environment.openPanel}, this),
      m_exporter(m_selection, environment.savePanel, this)
{
    Q_ASSERT(m_store);
    // The sections are connected to the selection first, so the store handlers below find them all
    // listening when they notify.
    wireSections();
    // The starting values for the change handlers: what is selected when the screen opens does not
    // count as a change and resets nothing.
    m_watchedSelection = m_store->selectedDossierID();
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    if (selected)
        m_watchedSourceIDs = selected->sourceIDs;
    const auto refresh = [this] { storeChanged(); };
    // These signals change no rows or count cards, so a new tick and one notification are enough.
    // The signals that do are handled one by one below.
    for (auto signal : {&ResearchStore::isBusyChanged, &ResearchStore::progressTextChanged,
                        &ResearchStore::activityChanged, &ResearchStore::generatedCharactersChanged,
                        &ResearchStore::engineProgressTextChanged, &ResearchStore::isStoppingChanged,
                        &ResearchStore::errorMessageChanged, &ResearchStore::evidenceEditsChanged,
                        &ResearchStore::isSavingEvidenceChanged})
        connect(m_store, signal, this, refresh);
    // The rows and cards are rebuilt before storeChanged, so whoever reads them on `changed` finds
    // the new ones.
    connect(m_store, &ResearchStore::sourcesChanged, this, [this] {
        m_sidebar.refreshSources();
        m_counts.refreshCountCards();
        storeChanged();
    });
    connect(m_store, &ResearchStore::dossiersChanged, this, [this] {
        m_sidebar.refreshDossiers();
        m_counts.refreshCountCards();
        watchSelectedSourceIDs();
        storeChanged();
    });
    connect(m_store, &ResearchStore::selectedDossierIDChanged, this, [this] {
        m_sidebar.refreshDossiers();
        m_counts.refreshCountCards();
        // The change handlers run after the change and never for the value
        // the screen first showed.
        if (m_store->selectedDossierID() != m_watchedSelection) {
            // Stored before the reset, so the same selection announced again, even during the
            // reset, does not reset the sections twice.
            m_watchedSelection = m_store->selectedDossierID();
            resetForSelectedDossier();
        }
        watchSelectedSourceIDs();
        storeChanged();
    });
    // Rows and cards hold finished texts, so a new language needs them built again, not only
    // announced.
    InterfaceLanguage::followChanges(this, [this] {
        refreshLists();
        m_selection.notify();
        m_deletion.retranslate();
    });
    // The connections above report later changes only; what the store already holds has to be
    // filled in here.
    refreshLists();
    m_passages.refreshPassages();
    m_cards.refreshGroups();
    m_activity.updateTick();
}

ResearchWorkspaceViewModel::~ResearchWorkspaceViewModel() = default;

// Qt runs directly connected slots in the order they were connected, so the order of these lines
// is the order of each update: passages, then the groups and analysis cards whose models are built
// on the passages pane, then this object's `changed`, then the sections' own signals. Moving a
// refresh below the forwarding would let views read old content.
void ResearchWorkspaceViewModel::wireSections()
{
    // First, so every reader of `changed` sees the passages it describes.
    connect(&m_selection, &ResearchWorkspaceSelection::changed, &m_passages, &ResearchPassagesPaneModel::refreshPassages);
    connect(&m_selection, &ResearchWorkspaceSelection::changed, &m_cards, &ResearchPassageCardsModel::refreshGroups);
    connect(&m_selection, &ResearchWorkspaceSelection::changed, &m_analysis,
            &ResearchAnalysisPaneModel::refreshAnalysisCards);
    connect(&m_selection, &ResearchWorkspaceSelection::changed, this, &ResearchWorkspaceViewModel::changed);
    forwardChanges(m_selection, m_deletion);
    forwardChanges(m_selection, m_find);
    forwardChanges(m_selection, m_counts);
    forwardChanges(m_selection, m_activity);
    forwardChanges(m_selection, m_header);
    forwardChanges(m_selection, m_overview);
    forwardChanges(m_selection, m_passages);
    forwardChanges(m_selection, m_cards);
    forwardChanges(m_selection, m_analysis);
    forwardChanges(m_selection, m_sidebar);
    // The sidebar and the cards are made after the deletion question and are given it, so the
    // question reports back by signal instead of knowing them.
    connect(&m_deletion, &ResearchDeletionQuestion::sourceDeleted, &m_sidebar, &ResearchSidebarModel::forgetSource);
    connect(&m_deletion, &ResearchDeletionQuestion::passagesDeleted, &m_cards,
            &ResearchPassageCardsModel::forgetPassages);
}

void ResearchWorkspaceViewModel::refreshLists()
{
    m_sidebar.refreshSources();
    m_sidebar.refreshDossiers();
    m_counts.refreshCountCards();
}

void ResearchWorkspaceViewModel::storeChanged()
{
    // The tick is brought up to date first, so the readers that notify wakes see the strip's
    // current state.
    m_activity.updateTick();
    m_selection.notify();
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
    // No error and an empty message look the same to the view: both give an empty string.
    return m_store->errorMessage().value_or(QString());
}

void ResearchWorkspaceViewModel::dismissError()
{
    m_store->setErrorMessage(std::nullopt);
}

void ResearchWorkspaceViewModel::contactSupport()
{
    if (m_helpWindow)
        m_helpWindow->open(FeedbackContext::research);
}

void ResearchWorkspaceViewModel::loadOnAppear()
{
    // The view may appear more than once. The flag is set before the load starts, so a second
    // appearance while it still runs does not repeat the steps below.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    QPointer<ResearchWorkspaceViewModel> self(this);
    m_store->loadIfNeeded([self] {
        if (!self)
            return;
        // These steps need the loaded researches. The passage comes last: before the load,
        // focusPassage would find no research holding it and drop its id.
        self->m_sidebar.placeNewDossier(self->m_store->dossiers().empty());
        self->m_counts.fillTermFromTopic();
        self->m_selection.notify();
        self->setPendingFocusEvidenceID(self->m_initialEvidenceID);
    });
}

void ResearchWorkspaceViewModel::setPendingFocusEvidenceID(std::optional<QUuid> id)
{
    if (id == m_pendingFocusEvidenceID)
        return;
    // Set before focusPassage, which may change the selection: resetForSelectedDossier reads this
    // id to choose the pane, and focusPassage clears it again when no research holds the passage.
    m_pendingFocusEvidenceID = id;
    if (id)
        focusPassage(*id);
    m_selection.notify();
}

void ResearchWorkspaceViewModel::closeWorkspace()
{
    QPointer<ResearchWorkspaceViewModel> self(this);
    // If the notes cannot be saved, the signal is not sent and the workspace stays open with them.
    m_store->evidence().flushEvidenceEdits([self](bool saved) {
        if (self && saved)
            emit self->closeRequested();
    });
}

void ResearchWorkspaceViewModel::watchSelectedSourceIDs()
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    std::optional<std::vector<QUuid>> ids;
    if (selected)
        ids = selected->sourceIDs;
    // The ids are compared in order, so A, B turning into B, A counts as a change. No selection
    // also differs from a research without sources. Either way the find results belong to another
    // set of sources and are cleared.
    if (ids == m_watchedSourceIDs)
        return;
    m_watchedSourceIDs = std::move(ids);
    m_find.clear();
}

void ResearchWorkspaceViewModel::resetForSelectedDossier()
{
    m_passages.resetForSelection();
    m_cards.resetForSelection();
    m_find.clear();
    m_counts.resetForSelection();
    m_analysis.clearQuestion();
    // A passage waiting to be shown opens the passages pane at once; otherwise each newly selected
    // research starts on its overview.
    m_selection.placePane(m_pendingFocusEvidenceID ? ResearchPane::passages : ResearchPane::overview);
    m_selection.notify();
}

// A passage handed over from a chat answer may belong to another research
// than the selected one: that research is selected first, so the passage is
// shown and its id does not stay pending to force the passages pane on every
// later selection. An id that no research holds is dropped.
bool ResearchWorkspaceViewModel::focusPassage(const QUuid& evidenceID)
{
    // A copy, so it stays valid while the selection below sets off handlers that may change the
    // store's list.
    const std::optional<ResearchDossier> dossier = holderOf(evidenceID);
    if (!dossier) {
        // Only the id that was asked for is dropped; following a dead link leaves another pending
        // passage alone.
        if (m_pendingFocusEvidenceID == evidenceID) {
            m_pendingFocusEvidenceID.reset();
            m_selection.notify();
        }
        return false;
    }
    // Selecting another research can run resetForSelectedDossier within this call, and for a link,
    // with nothing pending, that places the overview. The filters and the pane are therefore set
    // afterwards.
    m_store->setSelectedDossierID(dossier->id);
    // A filter left on could hide the passage that is to be shown.
    m_passages.resetFilters();
    m_selection.placePane(ResearchPane::passages);
    m_selection.notify();
    return queueReveal(*dossier, evidenceID);
}

// The selected research when it holds the passage, otherwise the first that does.
std::optional<ResearchDossier> ResearchWorkspaceViewModel::holderOf(const QUuid& evidenceID) const
{
    const auto holds = [&](const ResearchDossier& dossier) {
        return std::ranges::any_of(dossier.evidence, [&](const ResearchEvidence& e) { return e.id == evidenceID; });
    };
    // The selected research is asked first, so a passage held by several researches does not move
    // the user away from the one on screen.
    if (std::optional<ResearchDossier> selected = m_selection.selectedDossier(); selected && holds(*selected))
        return selected;
    const auto holder = std::ranges::find_if(m_store->dossiers(), holds);
    if (holder == m_store->dossiers().end())
        return std::nullopt;
    return *holder;
}

bool ResearchWorkspaceViewModel::queueReveal(const ResearchDossier& dossier, const QUuid& evidenceID)
{
    const std::vector<ResearchEvidenceGrouping::Group> groups =
        ResearchEvidenceGrouping::groups(m_store->evidence().displayedEvidence(dossier));
    // Finds the passage's place as two positions counted from 0. With groups of 3, 2 and 4
    // passages, the second passage of the third group gives g = 2 and p = 1.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto& passages = groups[g].evidence;
        const auto found = std::ranges::find_if(passages, [&](const ResearchEvidence& e) { return e.id == evidenceID; });
        if (found == passages.end())
            continue;
        const qsizetype p = found - passages.begin();
        // The ids are copied for the timer, since the groups computed here are gone when it fires.
        const QUuid groupID = groups[g].id();
        const QUuid dossierID = dossier.id;
        // After the cleared filters and the pane have taken effect.
        QPointer<ResearchWorkspaceViewModel> self(this);
        // A zero timer runs when control returns to the event loop, and with `this` as its context
        // it does not fire after this object is destroyed.
        QTimer::singleShot(0, this, [self, dossierID, g, groupID, p, evidenceID] {
            // If another research was selected in the meantime, the positions would point into the
            // wrong list, so the reveal is dropped.
            if (!self || self->m_store->selectedDossierID() != dossierID)
                return;
            self->revealPassage(static_cast<qsizetype>(g), groupID, p, evidenceID);
            emit self->scrollToPassageRequested(evidenceID.toString(QUuid::WithoutBraces));
            // Which number, never what: for scripts that drive the window.
            QuillmarshLog::app.debug(QStringLiteral("Research brings passage %1 into view")
                                         .arg(self->m_passages.passageList().numbers.value(evidenceID)));
            // Cleared only now, since a reset before this point still needs it to pick the pane.
            // An id handed over since then differs and is kept.
            if (self->m_pendingFocusEvidenceID == evidenceID)
                self->m_pendingFocusEvidenceID.reset();
            self->m_selection.notify();
        });
        return true;
    }
    // The research holds the passage, but the evidence it displays does not, so there is no place
    // to scroll to.
    return false;
}

void ResearchWorkspaceViewModel::revealPassage(qsizetype groupIndex, const QUuid& groupID, qsizetype indexInGroup,
                                               const QUuid& evidenceID)
{
    m_passages.revealPlace(groupIndex, groupID, indexInGroup);
    m_cards.reveal(groupID, evidenceID);
    m_selection.notify();
}

bool ResearchWorkspaceViewModel::handlePassageLink(const QString& link)
{
    // Compared as written, exactly: a parsed URL would lower-case the scheme
    // and the host. A passage link is never handed to the desktop.
    static const QString prefix = QStringLiteral("quillmarsh-research://");
    if (!link.startsWith(prefix))
        return false;
    const QString rest = link.mid(prefix.size());
    // For a rest of "passage/ID" the slash is at 7 and the seven characters before it must read
    // "passage". The id is taken from behind the last slash, so parts in between are ignored.
    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0 || rest.left(slash) != u"passage"_qs)
        return false;
    const QUuid id(rest.section(u'/', -1));
    // Text that is not a valid id parses to a null QUuid and ends here, before a search that could
    // match nothing sensible.
    if (id.isNull())
        return false;
    return focusPassage(id);
}

// The store hands back only an original it verified (inside the originals
// folder, not a link, its digest the recorded one). It is opened as a local
// file URL, and a file that could run as a program is never handed to the
// desktop, which might execute it instead of showing it.
void ResearchWorkspaceViewModel::openOriginalDocument(const QString& sourceID)
{
    QPointer<ResearchWorkspaceViewModel> self(this);
    // Without a path the call ends quietly here; the error message below is for a file that was
    // handed back but fails these tests.
    m_store->passages().savedOriginalURL(QUuid(sourceID), [self](std::optional<QString> path) {
        if (!self || !path)
            return;
        const QFileInfo info(*path);
        const auto executable = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther
                                | QFileDevice::ExeUser;
        // isFile follows a link and is true for a link to a regular file, so links need a test of
        // their own.
        if (!info.isFile() || info.isSymLink() || (info.permissions() & executable)) {
            self->m_store->setErrorMessage(localized(QString::fromLatin1(ResearchRepository::originalUnverifiedMessage)));
            return;
        }
        if (self->m_originalOpener)
            self->m_originalOpener->open(info.absoluteFilePath());
    });
}

void ResearchWorkspaceViewModel::reportPlacement(const QString& part, qreal x, qreal y, qreal width, qreal height)
{
    m_placements.note(part, QRectF(x, y, width, height));
}

void ResearchWorkspaceViewModel::setSelectedPaneRaw(const QString& raw)
{
    // A name that matches no pane leaves the current pane as it is.
    if (const std::optional<ResearchPane> pane = researchPaneFromRawValue(raw))
        setSelectedPane(*pane);
}

} // namespace qm
