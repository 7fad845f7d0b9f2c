// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PlacementLog.h"
#include "research/ResearchDossier.h"
#include "research/repository/ResearchOutcome.h"
#include "research/view/ResearchAnalysisCardListModel.h"
#include "research/statistics/ResearchTextSearch.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchActivityLines.h"
#include "research/view/ResearchCountCardListModel.h"
#include "research/view/ResearchDeletionRequest.h"
#include "research/view/ResearchDossierListModel.h"
#include "research/view/ResearchModal.h"
#include "research/view/ResearchPassageFilters.h"
#include "research/view/ResearchPassageGroupListModel.h"
#include "research/view/ResearchPassageList.h"
#include "research/view/ResearchPane.h"
#include "research/view/ResearchSearchMatchListModel.h"
#include "research/view/ResearchSourceListModel.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

class HelpWindowControl;
class ResearchAddSourcesEditor;
class ResearchEditorSheet;
class ResearchMetadataEditor;
class ResearchOpenPanel;
class ResearchOriginalOpener;
class ResearchPasteEditor;
class ResearchRenameEditor;
class ResearchSavePanel;
class ResearchSourceReader;

// The research workspace's state and actions: the form of a new research,
// the selected research's pane, its exact counts and find in sources, the one
// sheet and the one deletion question, the running-job strip and the passage
// to bring into view. Every record lives in the research store; this keeps
// only what the view shows and hands every change to the store. Work that
// answers late re-reads the selection when it answers, so a result for a
// research the user has left is dropped. Main thread only.
class ResearchWorkspaceViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace window")

    // Frame, strip and error row.
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool canContactSupport READ canContactSupport CONSTANT)
    Q_PROPERTY(bool showsActivity READ showsActivity NOTIFY changed)
    Q_PROPERTY(QString activityTitle READ activityTitle NOTIFY changed)
    Q_PROPERTY(QString activityDetail READ activityDetail NOTIFY changed)
    Q_PROPERTY(QString elapsedLine READ elapsedLine NOTIFY changed)
    Q_PROPERTY(QString charactersLine READ charactersLine NOTIFY changed)
    Q_PROPERTY(bool showsStop READ showsStop NOTIFY changed)
    Q_PROPERTY(QString stopTitle READ stopTitle NOTIFY changed)
    Q_PROPERTY(bool canStop READ canStop NOTIFY changed)
    // Sidebar and form.
    Q_PROPERTY(ResearchSourceListModel* sources READ sources CONSTANT)
    Q_PROPERTY(ResearchDossierListModel* dossiers READ dossiers CONSTANT)
    Q_PROPERTY(bool hasAttachments READ hasAttachments CONSTANT)
    Q_PROPERTY(bool showNewDossier READ showNewDossier WRITE setShowNewDossier NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString topic READ topic WRITE setTopic NOTIFY changed)
    Q_PROPERTY(QString countHint READ countHint NOTIFY changed)
    Q_PROPERTY(QString createButtonLabel READ createButtonLabel NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    // Header.
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY changed)
    Q_PROPERTY(QString selectedPane READ selectedPaneRaw WRITE setSelectedPaneRaw NOTIFY changed)
    Q_PROPERTY(QStringList availablePanes READ availablePanes CONSTANT)
    Q_PROPERTY(bool showsUnsavedNotice READ showsUnsavedNotice NOTIFY changed)
    Q_PROPERTY(QString unsavedNoticeText READ unsavedNoticeText NOTIFY changed)
    Q_PROPERTY(bool showsRetrySaving READ showsRetrySaving NOTIFY changed)
    // Overview.
    Q_PROPERTY(QString questionLine READ questionLine NOTIFY changed)
    Q_PROPERTY(QString sourcesLine READ sourcesLine NOTIFY changed)
    Q_PROPERTY(bool isCountLayout READ isCountLayout NOTIFY changed)
    Q_PROPERTY(QString scanStatusTitle READ scanStatusTitle NOTIFY changed)
    Q_PROPERTY(QString scanStatusSymbol READ scanStatusSymbol NOTIFY changed)
    Q_PROPERTY(QString scanProgressText READ scanProgressText NOTIFY changed)
    Q_PROPERTY(bool scanProgressIsHint READ scanProgressIsHint NOTIFY changed)
    Q_PROPERTY(QString scanFinishedText READ scanFinishedText NOTIFY changed)
    Q_PROPERTY(bool showsProgressBar READ showsProgressBar NOTIFY changed)
    Q_PROPERTY(double progressValue READ progressValue NOTIFY changed)
    Q_PROPERTY(double progressTotal READ progressTotal NOTIFY changed)
    Q_PROPERTY(bool showsRunControl READ showsRunControl NOTIFY changed)
    Q_PROPERTY(QString runControlTitle READ runControlTitle NOTIFY changed)
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed)
    Q_PROPERTY(QString modelLabel READ modelLabel NOTIFY changed)
    Q_PROPERTY(bool showsCollectionActions READ showsCollectionActions NOTIFY changed)
    Q_PROPERTY(QString browsePassagesTitle READ browsePassagesTitle NOTIFY changed)
    // Exact counts.
    Q_PROPERTY(bool countComplete READ countComplete NOTIFY changed)
    Q_PROPERTY(QString countTopicButtonTitle READ countTopicButtonTitle NOTIFY changed)
    Q_PROPERTY(QString countAnswer READ countAnswer NOTIFY changed)
    Q_PROPERTY(QString countCheckedLine READ countCheckedLine NOTIFY changed)
    Q_PROPERTY(QString countedAtLine READ countedAtLine NOTIFY changed)
    Q_PROPERTY(bool showsZeroSentence READ showsZeroSentence NOTIFY changed)
    Q_PROPERTY(QString term READ term WRITE setTerm NOTIFY changed)
    Q_PROPERTY(bool caseSensitive READ caseSensitive WRITE setCaseSensitive NOTIFY changed)
    Q_PROPERTY(bool canCount READ canCount NOTIFY changed)
    Q_PROPERTY(bool canFind READ canFind NOTIFY changed)
    Q_PROPERTY(bool canFindResult READ canFindResult NOTIFY changed)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY changed)
    Q_PROPERTY(ResearchCountCardListModel* countCards READ countCards CONSTANT)
    Q_PROPERTY(bool hasSearchPage READ hasSearchPage NOTIFY changed)
    Q_PROPERTY(QString searchHeading READ searchHeading NOTIFY changed)
    Q_PROPERTY(ResearchSearchMatchListModel* searchMatches READ searchMatches CONSTANT)
    Q_PROPERTY(bool canSearchPrevious READ canSearchPrevious NOTIFY changed)
    Q_PROPERTY(bool canSearchNext READ canSearchNext NOTIFY changed)
    // The sheet and the deletion question.
    Q_PROPERTY(QString modalKind READ modalKind NOTIFY modalChanged)
    Q_PROPERTY(QString modalID READ modalID NOTIFY modalChanged)
    Q_PROPERTY(ResearchDossierListModel* sourceUsage READ sourceUsage CONSTANT)
    Q_PROPERTY(ResearchPasteEditor* pasteEditor READ pasteEditor NOTIFY modalChanged)
    Q_PROPERTY(ResearchRenameEditor* renameEditor READ renameEditor NOTIFY modalChanged)
    Q_PROPERTY(ResearchMetadataEditor* metadataEditor READ metadataEditor NOTIFY modalChanged)
    Q_PROPERTY(ResearchAddSourcesEditor* addSourcesEditor READ addSourcesEditor NOTIFY modalChanged)
    Q_PROPERTY(ResearchSourceReader* sourceReader READ sourceReader NOTIFY modalChanged)
    Q_PROPERTY(bool hasPendingDeletion READ hasPendingDeletion NOTIFY deletionChanged)
    Q_PROPERTY(QString deletionTitle READ deletionTitle NOTIFY deletionChanged)
    Q_PROPERTY(QString deletionMessage READ deletionMessage NOTIFY deletionChanged)
    Q_PROPERTY(bool canConfirmDeletion READ canConfirmDeletion NOTIFY changed)
    // Passages.
    Q_PROPERTY(QString evidenceQuery READ evidenceQuery WRITE setEvidenceQuery NOTIFY changed)
    Q_PROPERTY(QString evidenceSourceID READ evidenceSourceIDRaw WRITE setEvidenceSourceIDRaw NOTIFY changed)
    Q_PROPERTY(QString relationFilter READ relationFilter WRITE setRelationFilter NOTIFY changed)
    Q_PROPERTY(QString inclusionFilter READ inclusionFilter WRITE setInclusionFilter NOTIFY changed)
    Q_PROPERTY(QVariantList sourceFilterOptions READ sourceFilterOptions NOTIFY changed)
    Q_PROPERTY(QString passagesCountLine READ passagesCountLine NOTIFY changed)
    Q_PROPERTY(QString passagesInclusionLine READ passagesInclusionLine NOTIFY changed)
    Q_PROPERTY(bool hasDisplayedPassages READ hasDisplayedPassages NOTIFY changed)
    Q_PROPERTY(QString passagesEmptyText READ passagesEmptyText NOTIFY changed)
    Q_PROPERTY(bool showsNoMatchNotice READ showsNoMatchNotice NOTIFY changed)
    Q_PROPERTY(bool canUseMatchingActions READ canUseMatchingActions NOTIFY changed)
    Q_PROPERTY(bool showsGroupPager READ showsGroupPager NOTIFY changed)
    Q_PROPERTY(QString groupPagerText READ groupPagerText NOTIFY changed)
    Q_PROPERTY(bool canShowPreviousGroupPage READ canShowPreviousGroupPage NOTIFY changed)
    Q_PROPERTY(bool canShowNextGroupPage READ canShowNextGroupPage NOTIFY changed)
    Q_PROPERTY(ResearchPassageGroupListModel* passageGroups READ passageGroups CONSTANT)
    Q_PROPERTY(bool canEditPassages READ canEditPassages NOTIFY changed)
    // Analysis.
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY changed)
    Q_PROPERTY(bool canAnalyze READ canAnalyze NOTIFY changed)
    Q_PROPERTY(bool canResumeAnalysis READ canResumeAnalysis NOTIFY changed)
    Q_PROPERTY(bool canDeleteResults READ canDeleteResults NOTIFY changed)
    Q_PROPERTY(ResearchAnalysisCardListModel* analysisCards READ analysisCards CONSTANT)

public:
    using SearchDone = std::function<void(ResearchOutcome<ResearchTextSearch::Page>)>;
    // Runs one find-in-sources page away from the main thread and answers on it.
    using SearchRunner = std::function<void(const QString& term, std::vector<ResearchSource> sources,
                                            bool caseSensitive, qint64 offset, SearchDone done)>;

    struct Environment {
        ResearchStore* store = nullptr; // required
        // The current chat's attachments, offered as sources; empty: opened without a chat.
        std::vector<ResearchStore::AttachmentSource> attachments;
        std::optional<QUuid> initialEvidenceID;
        ResearchOpenPanel* openPanel = nullptr;           // none: the import buttons open nothing
        ResearchSavePanel* savePanel = nullptr;           // none: nothing is exported
        ResearchOriginalOpener* originalOpener = nullptr; // none: originals are not opened
        HelpWindowControl* helpWindow = nullptr;          // none: no "Contact support"
        std::function<QDateTime()> now;                   // empty: the current UTC time
        SearchRunner search;                              // empty: the store's pool
    };

    static constexpr int groupsPerPage = 30;
    static constexpr int passagesPerGroupPage = 20;
    static constexpr qint64 searchPageSize = 50;

    explicit ResearchWorkspaceViewModel(Environment environment, QObject* parent = nullptr);
    ~ResearchWorkspaceViewModel() override;

    ResearchStore& store() const { return *m_store; }

    // --- frame ---
    bool isLoaded() const;
    bool isBusy() const;
    QString errorMessage() const;
    bool canContactSupport() const { return m_env.helpWindow != nullptr; }
    bool showsActivity() const;
    QString activityTitle() const;
    QString activityDetail() const;
    QString elapsedLine() const;
    QString charactersLine() const;
    bool showsStop() const;
    QString stopTitle() const;
    bool canStop() const;
    // The elapsed clock ticks once a second, only while a job with a start time shows.
    bool isTicking() const { return m_tick.isActive(); }

    // The screen appeared: loads the store, decides the form and queues the passage handed over.
    Q_INVOKABLE void loadOnAppear();
    Q_INVOKABLE void dismissError();
    Q_INVOKABLE void contactSupport();
    Q_INVOKABLE void stop();
    // "Done", the title bar's close and Escape: closes once pending notes are saved.
    Q_INVOKABLE void closeWorkspace();
    // A link opened in the detail column, as written; true when it brought a
    // passage into view. Nothing else is ever opened.
    Q_INVOKABLE bool handlePassageLink(const QString& link);
    bool focusPassage(const QUuid& evidenceID);
    void revealPassage(qsizetype groupIndex, const QUuid& groupID, qsizetype indexInGroup, const QUuid& evidenceID);
    void resetForSelectedDossier();
    // Hands over a passage to show (opening the workspace again with one).
    void setPendingFocusEvidenceID(std::optional<QUuid> id);
    std::optional<QUuid> pendingFocusEvidenceID() const { return m_pendingFocusEvidenceID; }

    // --- sidebar and form ---
    ResearchSourceListModel* sources() { return &m_sources; }
    ResearchDossierListModel* dossiers() { return &m_dossiers; }
    bool hasAttachments() const { return !m_env.attachments.empty(); }
    bool showNewDossier() const { return m_showNewDossier; }
    void setShowNewDossier(bool shown);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString topic() const { return m_topic; }
    void setTopic(const QString& topic);
    QString countHint() const;
    QString createButtonLabel() const;
    bool canCreate() const;
    const QSet<QUuid>& sourceIDs() const { return m_sourceIDs; }
    static QString researchSummary(const ResearchDossier& dossier);

    Q_INVOKABLE void chooseSourceFiles();
    Q_INVOKABLE void chooseResearchArchive();
    Q_INVOKABLE void addChatAttachments();
    Q_INVOKABLE void pasteText();
    Q_INVOKABLE void editSource(const QString& sourceID);
    Q_INVOKABLE void openOriginalDocument(const QString& sourceID);
    Q_INVOKABLE void requestSourceDeletion(const QString& sourceID);
    Q_INVOKABLE void toggleNewDossier();
    Q_INVOKABLE void selectDossier(const QString& dossierID);
    Q_INVOKABLE void setSourceChecked(const QString& sourceID, bool checked);
    Q_INVOKABLE void submitNewResearch();
    void importSourceFiles(const QStringList& paths);
    void importResearchArchive(const QString& path);

    // --- header ---
    bool hasSelection() const { return selectedDossier().has_value(); }
    QString selectedTitle() const;
    ResearchPane selectedPane() const { return m_selectedPane; }
    void setSelectedPane(ResearchPane pane);
    QString selectedPaneRaw() const { return rawValue(m_selectedPane); }
    void setSelectedPaneRaw(const QString& raw);
    // The panes whose views this build has; the others are added with them.
    QStringList availablePanes() const
    {
        return {rawValue(ResearchPane::overview), rawValue(ResearchPane::passages), rawValue(ResearchPane::analysis)};
    }
    bool showsUnsavedNotice() const;
    QString unsavedNoticeText() const;
    bool showsRetrySaving() const;
    Q_INVOKABLE void renameResearch();
    Q_INVOKABLE void addSourcesToResearch();
    Q_INVOKABLE void requestResearchDeletion();
    Q_INVOKABLE void retrySaving();

    // --- overview ---
    QString questionLine() const;
    QString sourcesLine() const;
    bool isCountLayout() const;
    QString scanStatusTitle() const;
    QString scanStatusSymbol() const;
    QString scanProgressText() const;
    bool scanProgressIsHint() const;
    QString scanFinishedText() const;
    bool showsProgressBar() const;
    double progressValue() const;
    double progressTotal() const;
    bool showsRunControl() const;
    QString runControlTitle() const;
    QString lastError() const;
    QString modelLabel() const;
    bool showsCollectionActions() const;
    QString browsePassagesTitle() const;
    Q_INVOKABLE void runSelectedResearch();
    Q_INVOKABLE void browsePassages() { setSelectedPane(ResearchPane::passages); }
    Q_INVOKABLE void analyzeCollection() { setSelectedPane(ResearchPane::analysis); }
    void runResearch(const QUuid& dossierID);

    // --- exact counts and find ---
    bool countComplete() const;
    QString countTopicButtonTitle() const;
    QString countAnswer() const;
    QString countCheckedLine() const;
    QString countedAtLine() const;
    bool showsZeroSentence() const;
    QString term() const { return m_term; }
    void setTerm(const QString& term);
    bool caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool caseSensitive);
    bool canCount() const;
    bool canFind() const;
    bool canFindResult() const;
    bool isSearching() const { return m_isSearching; }
    ResearchCountCardListModel* countCards() { return &m_countCards; }
    bool hasSearchPage() const { return m_searchPage.has_value(); }
    const std::optional<ResearchTextSearch::Page>& searchPage() const { return m_searchPage; }
    QString searchHeading() const;
    ResearchSearchMatchListModel* searchMatches() { return &m_searchMatches; }
    bool canSearchPrevious() const;
    bool canSearchNext() const;
    QString countSourceLabel(const QUuid& sourceID) const;

    Q_INVOKABLE void countTopicTerm();
    Q_INVOKABLE void findResultOccurrences();
    Q_INVOKABLE void runCount();
    Q_INVOKABLE void findOccurrences() { startSearch(0); }
    Q_INVOKABLE void searchPrevious();
    Q_INVOKABLE void searchNext();
    Q_INVOKABLE void requestCountDeletion(const QString& countID);
    void startSearch(qint64 offset, std::optional<QString> term = std::nullopt,
                     std::optional<bool> caseSensitive = std::nullopt);

    // --- the sheet and the deletion question ---
    const std::optional<ResearchModal>& modal() const { return m_modal; }
    void setModal(std::optional<ResearchModal> modal);
    QString modalKind() const { return m_modal ? m_modal->kindName() : QString(); }
    QString modalID() const { return m_modal ? m_modal->id() : QString(); }
    ResearchDossierListModel* sourceUsage() { return &m_sourceUsage; }
    ResearchPasteEditor* pasteEditor() const;
    ResearchRenameEditor* renameEditor() const;
    ResearchMetadataEditor* metadataEditor() const;
    ResearchAddSourcesEditor* addSourcesEditor() const;
    ResearchSourceReader* sourceReader() const;
    // The reader on a source from its start ("Read full source"), or on a
    // passage with exactly its range selected ("Read in full source").
    Q_INVOKABLE void openSourceReader(const QString& sourceID);
    Q_INVOKABLE void openPassageInSource(const QString& evidenceID);
    // A find-in-sources hit in the reader, exactly the hit selected.
    Q_INVOKABLE void openSearchMatch(const QString& matchID);
    Q_INVOKABLE void closeModal() { setModal(std::nullopt); }
    Q_INVOKABLE void openUsingResearch(const QString& dossierID);

    const std::optional<ResearchDeletionRequest>& pendingDeletion() const { return m_pendingDeletion; }
    void setPendingDeletion(std::optional<ResearchDeletionRequest> request);
    bool hasPendingDeletion() const { return m_pendingDeletion.has_value(); }
    QString deletionTitle() const;
    QString deletionMessage() const;
    bool canConfirmDeletion() const;
    Q_INVOKABLE void cancelDeletion() { setPendingDeletion(std::nullopt); }
    Q_INVOKABLE void confirmDeletion();
    void performDeletion(const ResearchDeletionRequest& request);

    // --- passages pane state, for the panes that read it ---
    const QSet<QUuid>& expandedGroups() const { return m_expandedGroups; }
    const QSet<QUuid>& expandedPassages() const { return m_expandedPassages; }
    int evidenceGroupPage() const { return m_evidenceGroupPage; }
    const std::map<QUuid, int>& evidencePagesByGroup() const { return m_evidencePagesByGroup; }
    QString evidenceQuery() const { return m_evidenceQuery; }
    void setEvidenceQuery(const QString& query);

    // --- passages pane ---
    ResearchPassageFilters passageFilters() const;
    const ResearchPassageList& passageList() const { return m_passageList; }
    std::optional<QUuid> evidenceSourceID() const { return m_evidenceSourceID; }
    void setEvidenceSourceID(std::optional<QUuid> id);
    QString evidenceSourceIDRaw() const;
    void setEvidenceSourceIDRaw(const QString& raw);
    QString relationFilter() const { return m_relationFilter; }
    void setRelationFilter(const QString& value);
    QString inclusionFilter() const { return m_inclusionFilter; }
    void setInclusionFilter(const QString& value);
    // "All sources" and then the research's sources, as {label, value} rows.
    QVariantList sourceFilterOptions() const;
    QString passagesCountLine() const;
    QString passagesInclusionLine() const;
    bool hasDisplayedPassages() const { return !m_passageList.displayed.empty(); }
    QString passagesEmptyText() const;
    bool showsNoMatchNotice() const { return hasDisplayedPassages() && m_passageList.matching.empty(); }
    bool canUseMatchingActions() const;
    bool showsGroupPager() const { return m_passageList.showsPager(); }
    QString groupPagerText() const;
    bool canShowPreviousGroupPage() const { return m_passageList.hasPreviousPage(); }
    bool canShowNextGroupPage() const { return m_passageList.hasNextPage(); }
    ResearchPassageGroupListModel* passageGroups() { return &m_passageGroups; }
    Q_INVOKABLE void setGroupPage(int page);
    Q_INVOKABLE void showPreviousGroupPage() { setGroupPage(static_cast<int>(m_passageList.currentPage()) - 1); }
    Q_INVOKABLE void showNextGroupPage() { setGroupPage(static_cast<int>(m_passageList.currentPage()) + 1); }
    Q_INVOKABLE void clearPassageFilters();
    // Every matching passage on every page, in one write.
    Q_INVOKABLE void setMatchingInclusion(bool included);
    Q_INVOKABLE void requestDeleteMatching();
    void expandPassage(const QUuid& id) { m_expandedPassages.insert(id); }
    QString question() const { return m_question; }
    void setQuestion(const QString& question);

    // --- passage cards ---
    // The store takes edits unless it is busy with other work than saving them.
    bool canEditPassages() const;
    // The cards a group shows now: its lone passage, or the page of an open
    // group's passages; each a map of what the card draws.
    Q_INVOKABLE QVariantList groupCards(const QString& groupID) const;
    // Whether an open group of more than twenty shows page controls, and their state.
    Q_INVOKABLE QVariantMap groupPager(const QString& groupID) const;
    Q_INVOKABLE bool isGroupExpanded(const QString& groupID) const;
    Q_INVOKABLE void setGroupExpanded(const QString& groupID, bool expanded);
    Q_INVOKABLE void setGroupPassagePage(const QString& groupID, int page);
    Q_INVOKABLE void setPassageExpanded(const QString& evidenceID, bool expanded);
    // One complete edit of a passage's note, tags and inclusion.
    Q_INVOKABLE void stagePassage(const QString& evidenceID, const QString& note, const QStringList& tags,
                                  bool isIncluded);
    Q_INVOKABLE QStringList parseTags(const QString& text) const;
    Q_INVOKABLE QString syncTagsText(const QString& tagsText, const QStringList& tags) const;
    Q_INVOKABLE void requestPassageDeletion(const QString& evidenceID);

    // --- analysis ---
    // Not busy, an included passage (unsaved inclusion edits count) and a question.
    bool canAnalyze() const;
    // Resuming waits for a note save in progress; any other job holds it off.
    bool canResumeAnalysis() const;
    bool canDeleteResults() const { return !m_store->isBusy(); }
    ResearchAnalysisCardListModel* analysisCards() { return &m_analysisCards; }
    // Saves the notes, then starts an analysis of the question as typed,
    // unless the user has chosen another research meanwhile.
    Q_INVOKABLE void analyzeIncludedPassages();
    // Saves the notes, then resumes the analysis in the research selected at the click.
    Q_INVOKABLE void resumeAnalysisAction(const QString& analysisID);
    Q_INVOKABLE void requestAnalysisDeletion(const QString& analysisID);

    // --- export ---
    // The title with "/", ":" and "\\" runs turned into "-", or "Research", plus the extension.
    static QString exportFileName(const QString& title, bool asJSON);
    // "Export as JSON" and "Export as Markdown": saves the notes, asks where, writes the file whole.
    Q_INVOKABLE void exportResearch(bool asJSON);
    bool isWritingExport() const { return m_exportsWriting > 0; }

    // Advances the elapsed clock (the one-second timer calls it).
    void tick();
    // Where a named part of the view sits in the window, logged for scripts that drive it.
    Q_INVOKABLE void reportPlacement(const QString& part, qreal x, qreal y, qreal width, qreal height);

signals:
    void changed();
    void modalChanged();
    void deletionChanged();
    // The notes are saved: the window closes.
    void closeRequested();
    // An export's file was written or failed.
    void exportFinished();
    // Scroll the passages pane to this passage (a passage id in text form).
    void scrollToPassageRequested(const QString& evidenceID);

private:
    QDateTime now() const;
    ResearchActivityLines activityLines() const;
    std::optional<ResearchDossier> selectedDossier() const { return m_store->selectedDossier(); }
    std::optional<QString> selectedCountTerm() const;
    std::optional<ResearchCountResult> selectedMatchingCount() const;
    const ResearchSource* sourceWithID(const QUuid& id) const;

    void storeChanged();
    void refreshSources();
    void refreshDossiers();
    void refreshCountCards();
    void watchSelectedSourceIDs();
    void updateTick();
    void resetEvidenceFilters();
    void resetEvidencePaging();
    void refreshPassages();
    void refreshAnalysisCards();
    void logShownPassages();
    const ResearchEvidenceGrouping::Group* groupWithID(const QUuid& id) const;
    ResearchEvidenceGrouping::IndexRange groupPassageRange(const ResearchEvidenceGrouping::Group& group) const;
    QVariantMap cardOf(const ResearchEvidence& passage) const;
    ResearchEvidenceCardListModel* cardModelFor(const QUuid& groupID);
    void exportSelectedResearch(bool asJSON, const std::optional<QUuid>& dossierID);
    void presentExportPanel(bool asJSON);
    void writeExport(bool asJSON, const QString& path);
    void failExport(const QString& cause);
    void clearSourceSearch();
    void addNewSourceIDs(const QSet<QUuid>& before);
    QSet<QUuid> currentSourceIDs() const;
    void makeSheetContent();
    void finishSearch(const QUuid& requestID, const std::optional<QUuid>& dossierID,
                      const std::optional<std::vector<QUuid>>& sourceIDs,
                      ResearchOutcome<ResearchTextSearch::Page> outcome);
    void setSearchPage(std::optional<ResearchTextSearch::Page> page);

    Environment m_env;
    QPointer<ResearchStore> m_store;
    bool m_loadStarted = false;

    // The new-research form.
    QString m_title;
    QString m_topic;
    QSet<QUuid> m_sourceIDs;
    bool m_showNewDossier = true;

    // The selected research's view.
    QString m_term;
    bool m_caseSensitive = false;
    QString m_question;
    ResearchPane m_selectedPane = ResearchPane::overview;
    QString m_evidenceQuery;
    std::optional<QUuid> m_evidenceSourceID;
    QString m_relationFilter = QStringLiteral("all");
    QString m_inclusionFilter = QStringLiteral("all");
    QSet<QUuid> m_expandedGroups;
    QSet<QUuid> m_expandedPassages;
    int m_evidenceGroupPage = 0;
    std::map<QUuid, int> m_evidencePagesByGroup;
    std::optional<QUuid> m_pendingFocusEvidenceID;

    // Find in sources.
    std::optional<ResearchTextSearch::Page> m_searchPage;
    bool m_isSearching = false;
    std::optional<QUuid> m_searchRequestID;

    // What the change handlers compare with.
    std::optional<QUuid> m_watchedSelection;
    std::optional<std::vector<QUuid>> m_watchedSourceIDs;

    std::optional<ResearchModal> m_modal;
    QPointer<ResearchEditorSheet> m_sheet;
    QPointer<ResearchSourceReader> m_reader;
    std::optional<ResearchDeletionRequest> m_pendingDeletion;

    ResearchSourceListModel m_sources{this};
    ResearchDossierListModel m_dossiers{this};
    ResearchCountCardListModel m_countCards{this};
    ResearchSearchMatchListModel m_searchMatches{this};
    ResearchDossierListModel m_sourceUsage{this};
    ResearchPassageList m_passageList;
    std::map<QUuid, std::unique_ptr<ResearchEvidenceCardListModel>> m_cardModels;
    ResearchPassageGroupListModel m_passageGroups{this};
    ResearchAnalysisCardListModel m_analysisCards{this};
    QString m_lastPassagesLine;
    int m_exportsWriting = 0;
    QTimer m_tick;
    PlacementLog m_placements{QuillmarshLog::app, QStringLiteral("Research")};
};

} // namespace qm
