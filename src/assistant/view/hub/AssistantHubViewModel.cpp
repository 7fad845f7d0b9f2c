// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantHubViewModel.h"

#include "ApprovalCardTone.h"
#include "assistant/chat/AssistantStore.h"
#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/MenuBarNotifications.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/ListeningControl.h"
#include "core/roles/SpeechSynthesizerControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "ui/Appearance.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

namespace qm {

// Joins the chat store, the settings and the optional collaborators into the object the chat
// screen binds to. A store change passes through storeChanged(), which updates the scroll model,
// rebuilds the menu and transcript rows and emits changed(); that signal is relayed to the answer
// settings, deletion and scroll models. Flags that belong to the screen alone go through setFlag()
// and presentationChanged(). startUp() loads the chats and then the research, and setPieces()
// wires in the part models when they are handed over.
AssistantHubViewModel::AssistantHubViewModel(AssistantHubEnvironment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment)), m_store(*m_env.store),
      m_answerSettings(m_store, defaults(), std::move(m_env.instructionsDelay), this),
      m_deletion(m_store, deletionCollaborators(), this), m_scroll(m_store, this)
{
    connect(&m_store, &AssistantChatControl::changed, this, &AssistantHubViewModel::storeChanged);
    // The parts show the same store and settings: a change of the screen is theirs too.
    connect(this, &AssistantHubViewModel::changed, &m_answerSettings, &AssistantAnswerSettingsModel::changed);
    connect(this, &AssistantHubViewModel::changed, &m_deletion, &AssistantChatDeletionModel::changed);
    connect(this, &AssistantHubViewModel::changed, &m_scroll, &AssistantTranscriptScrollModel::changed);
    // The rows are cut to the scroll model's limit, so a wider window needs them built again.
    connect(&m_scroll, &AssistantTranscriptScrollModel::windowWidened, this, &AssistantHubViewModel::refreshTranscript);
    if (m_env.listening)
        connect(m_env.listening, &ListeningControl::changed, this, &AssistantHubViewModel::changed);
    if (m_env.speech)
        // The rows' Read aloud and Stop follow whether anything plays.
        connect(m_env.speech, &SpeechSynthesizerControl::changed, this, &AssistantHubViewModel::refreshTranscript);
    watchRowSources();
    // The lambda does not ask which of the two keys changed, so it emits both signals.
    connect(new SettingsWatch(defaults(),
                              {SettingsKeys::assistantThinking.name(), SettingsKeys::assistantRecentCollapsed.name()},
                              this),
            &SettingsWatch::changed, this, [this] {
                emit changed();
                emit presentationChanged();
            });
    connect(&Appearance::shared(), &Appearance::reduceMotionChanged, this, &AssistantHubViewModel::presentationChanged);
    // Row and menu texts are put into the interface language when they are built. They are rebuilt
    // first, then changed() has the text properties read again.
    InterfaceLanguage::followChanges(this, [this] {
        refreshTranscript();
        emit changed();
    });
    makeMessageActions();
    // No signal tells of what the store already holds, so the first rows are built by hand.
    refreshTranscript();
}

AssistantHubViewModel::~AssistantHubViewModel() = default;

AssistantChatDeletionModel::Collaborators AssistantHubViewModel::deletionCollaborators()
{
    // The listening role and the clearing function are copied at once, so m_env has to be filled
    // before this runs. The two reading lambdas look at the members only when called, and so see
    // the state of that moment.
    AssistantChatDeletionModel::Collaborators collaborators;
    collaborators.listening = m_env.listening;
    collaborators.clearListeningTranscript = m_env.clearListeningTranscript;
    collaborators.readingMessageID = [this] { return m_readingMessageID; };
    collaborators.stopReading = [this] {
        if (m_env.speech)
            m_env.speech->stop();
        // The id is forgotten even without a speech role, so a later deletion does not take the
        // message for one still being read.
        m_readingMessageID.reset();
    };
    return collaborators;
}

UserDefaults& AssistantHubViewModel::defaults() const
{
    return requiredCollaborator(m_env.defaults, "AssistantHubViewModel", "settings");
}

void AssistantHubViewModel::startUp()
{
    startUp({});
}

void AssistantHubViewModel::startUp(std::function<void()> done)
{
    // Loading can outlast the screen. The QPointer turns null when this object is destroyed and is
    // checked after each of the two loads. `done` runs after the research load, or straight after
    // the chats when there is none to wait for, and not at all once the screen is gone.
    QPointer<AssistantHubViewModel> self(this);
    m_store.load([self, done = std::move(done)] {
        if (!self)
            return;
        const auto finish = [self, done] {
            if (self && done)
                done();
        };
        if (self->m_env.loadResearch)
            self->m_env.loadResearch(finish);
        else
            finish();
    });
}

QString AssistantHubViewModel::dateText(const QDateTime& time)
{
    return localizedDateString(time, DateStyle::Medium, DateStyle::Short);
}

// --- presentation flags ---

bool AssistantHubViewModel::setFlag(bool& flag, bool value)
{
    // An equal value emits nothing, which keeps a binding that writes back what it has just read
    // from going round in circles.
    if (flag == value)
        return false;
    flag = value;
    emit presentationChanged();
    return true;
}

void AssistantHubViewModel::setShowInstructions(bool value)
{
    // Closing writes the waiting edit before the view hears that the editor is closed.
    if (!value)
        m_answerSettings.flushInstructions();
    setFlag(m_showInstructions, value);
}

void AssistantHubViewModel::setShowResearchSources(bool value) { setFlag(m_showResearchSources, value); }
void AssistantHubViewModel::setShowChatFiles(bool value) { setFlag(m_showChatFiles, value); }
void AssistantHubViewModel::setShowChatHistory(bool value) { setFlag(m_showChatHistory, value); }
// Only the step from closed to open records the chat, so a second `true` while the confirmation is
// open keeps the first target. The id is stored before setFlag() emits, so whoever reacts to the
// signal finds it set, and closing leaves it in place.
void AssistantHubViewModel::setConfirmDeleteConversation(bool value)
{
    // The confirmation names the chat selected when it opens; that chat is
    // the one deleted, even if another is selected before the answer.
    if (value && !m_confirmDeleteConversation)
        m_conversationToDelete = m_store.selectedConversationID();
    setFlag(m_confirmDeleteConversation, value);
}
void AssistantHubViewModel::setListenExpanded(bool value) { setFlag(m_listenExpanded, value); }
void AssistantHubViewModel::setDropTargeted(bool value) { setFlag(m_dropTargeted, value); }

void AssistantHubViewModel::setComposerFocused(bool value)
{
    setFlag(m_composerFocused, value);
}

void AssistantHubViewModel::focusComposer()
{
    // The flag emits nothing when it is already true, so the separate signal asks for the focus on
    // every call.
    setFlag(m_composerFocused, true);
    emit composerFocusRequested();
}

bool AssistantHubViewModel::recentCollapsed() const
{
    return SettingsKeys::assistantRecentCollapsed.read(defaults());
}

void AssistantHubViewModel::setRecentCollapsed(bool value)
{
    // Nothing is emitted here: the settings watch made in the constructor announces the new value.
    if (value != recentCollapsed())
        SettingsKeys::assistantRecentCollapsed.write(defaults(), value);
}

bool AssistantHubViewModel::reduceMotion() const
{
    return Appearance::shared().reduceMotion();
}

void AssistantHubViewModel::setDropHandler(QObject* handler)
{
    if (m_dropHandler == handler)
        return;
    m_dropHandler = handler;
    emit presentationChanged();
}

void AssistantHubViewModel::setPieces(AssistantHubPieces* pieces)
{
    // Taking the same pieces twice would double each connection below, so one request to navigate
    // would be carried out two times.
    if (m_pieces == pieces)
        return;
    m_pieces = pieces;
    if (pieces) {
        AssistantDropImport* drops = pieces->start()->dropImport();
        connect(drops, &AssistantDropImport::composerFocusRequested, this, [this] { setComposerFocused(true); });
        m_dropHandler = drops;
        AssistantStartScreenModel* start = pieces->start()->startScreen();
        connect(start, &AssistantStartScreenModel::navigateRequested, this, &AssistantHubViewModel::navigate);
        // A library item opens in the library, selected; without one the library opens.
        connect(start, &AssistantStartScreenModel::openLibraryRequested, this, [this](const QString& itemID) {
            if (itemID.isEmpty())
                navigate(QStringLiteral("library"));
            else
                openLibraryItem(itemID);
        });
        connect(pieces->start()->taskCards(), &ActiveTaskListModel::openActivityRequested, this,
                [this] { navigate(QStringLiteral("activity")); });
        // An attachment chip's "Delete from chat" names the screen's deletion target.
        QPointer<AssistantHubViewModel> self(this);
        // This is a plain callback and not a connection, so Qt does not remove it when the view
        // model goes; the QPointer makes a late call do nothing.
        pieces->attachmentActions()->setDeletionRequest([self](const QString& attachmentID) {
            if (self)
                self->m_deletion.requestAttachmentDeletion(attachmentID);
        });
        // The Listen panel unfolds by its own button; the screen keeps that
        // state, and its Clear asks the screen's confirmation first.
        AssistantListenPanelModel* listen = pieces->start()->listenPanel();
        // The panel takes over the screen's state before its signal is connected, so this first
        // setting does not come back through setListenExpanded(). From then on the state flows
        // from the panel to the screen.
        listen->setExpanded(m_listenExpanded);
        connect(listen, &AssistantListenPanelModel::expandedChanged, this,
                [this, listen] { setListenExpanded(listen->expanded()); });
        connect(listen, &AssistantListenPanelModel::clearTranscriptRequested, this,
                [this] { m_deletion.requestTranscriptDeletion(); });
        // What the chat microphone recognises joins the draft.
        connect(pieces->voice(), &AssistantComposerVoiceModel::transcriptRecognized, this,
                &AssistantHubViewModel::appendVoiceTranscript);
    }
    emit presentationChanged();
}

// --- the store as the screen shows it ---

std::optional<AssistantConversation> AssistantHubViewModel::selected() const
{
    return m_store.selectedConversation();
}

void AssistantHubViewModel::storeChanged()
{
    // The scroll model goes first, because refreshTranscript() reads its message limit. changed()
    // goes last, so whoever reacts to it finds the new rows in place.
    m_scroll.storeChanged();
    refreshTranscript();
    emit changed();
}

void AssistantHubViewModel::refreshTranscript()
{
    // This runs on each store change, but setEntries() drops a list equal to the present one, so
    // the menu is not disturbed when only messages change.
    m_conversations.setEntries(AssistantConversationsMenuModel::entries(
        m_store.conversations(), m_store.selectedConversationID(), m_store.isGenerating()));
    m_transcript.setMessages(m_store.currentMessages(), m_scroll.visibleMessageLimit(), rowContext());
}

QString AssistantHubViewModel::chatArea() const
{
    // Loading is tested first: until the chats are there, an empty message list does not mean an
    // empty chat, and the start screen would appear too early.
    if (m_store.isLoading())
        return QStringLiteral("loading");
    return m_store.currentMessages().empty() ? QStringLiteral("start") : QStringLiteral("transcript");
}

bool AssistantHubViewModel::hasSelection() const
{
    return selected().has_value();
}

QString AssistantHubViewModel::conversationsMenuTitle() const
{
    const auto conversation = selected();
    if (!conversation)
        return localized(QStringLiteral("Conversations"));
    return AssistantConversationsMenuModel::shownTitle(conversation->title);
}

bool AssistantHubViewModel::canCreateConversation() const
{
    return !m_store.isGenerating();
}

bool AssistantHubViewModel::canClearChat() const
{
    // A selected chat and a store ready for input are both required. After that one thing to clear
    // is enough, so a chat without messages but with one attachment qualifies.
    if (!hasSelection() || !m_store.isReadyForInput())
        return false;
    // Blanks count: a draft of one space is something to clear.
    return !m_store.currentMessages().empty() || !m_store.currentAttachments().empty() || !m_store.draft().isEmpty();
}

bool AssistantHubViewModel::canDeleteConversation() const
{
    // The contents do not matter here: an empty chat can be deleted although canClearChat()
    // refuses it.
    return hasSelection() && m_store.isReadyForInput();
}

bool AssistantHubViewModel::showsModelConsent() const
{
    return m_store.modelConsent().pendingModelDownload().has_value();
}

bool AssistantHubViewModel::showsApproval() const
{
    return m_store.approvals().pendingApproval().has_value();
}

int AssistantHubViewModel::approvalTone() const
{
    const auto& proposal = m_store.approvals().pendingApproval();
    // The enum is passed on as its integer value. With no approval pending the tone is
    // Information, so the property has a valid value even while showsApproval() is false.
    return static_cast<int>(proposal ? approvalCardTone(*proposal) : QuillmarshStatusTone::Information);
}

QString AssistantHubViewModel::errorMessage() const
{
    return m_store.errorMessage().value_or(QString());
}

bool AssistantHubViewModel::showsListeningPanel() const
{
    if (!m_env.listening)
        return false;
    // The panel stays after listening has stopped for as long as transcript text is left, so the
    // text can still be read or cleared.
    return m_env.listening->isListening() || !m_env.listening->transcriptText().isEmpty();
}

QString AssistantHubViewModel::listeningErrorText() const
{
    // A failure is held back while listening runs, since it would belong to an earlier attempt.
    if (!m_env.listening || !m_env.listeningError || m_env.listening->isListening())
        return {};
    const std::optional<CausedFailure> error = m_env.listeningError();
    // A failure with neither message nor cause has nothing to show. A dismissed one is recognised
    // by comparing values, so an equal failure stays hidden and a different one appears.
    if (!error || (error->message.isEmpty() && !error->cause) || error == m_dismissedListeningError)
        return {};
    return userFacingErrorMessage(*error, QStringLiteral("Speech model could not be prepared."));
}

void AssistantHubViewModel::dismissListeningError()
{
    // The role has no way to clear the failure, so this screen forgets it
    // until listen mode reports another.
    if (m_env.listeningError)
        m_dismissedListeningError = m_env.listeningError();
    emit changed();
}

void AssistantHubViewModel::openLibraryItem(const QString& itemID)
{
    // The item travels as a map with the single key `id`; without a notifications object the
    // request is dropped.
    if (m_env.notifications)
        emit m_env.notifications->ostrelOpenHistory({{QStringLiteral("id"), itemID}});
}

void AssistantHubViewModel::navigate(const QString& section)
{
    if (m_env.navigate)
        m_env.navigate(section);
}

void AssistantHubViewModel::appendVoiceTranscript(const QString& transcript)
{
    // Blank speech leaves both the draft and the focus alone.
    const QString spoken = transcript.trimmed();
    if (spoken.isEmpty())
        return;
    const QString draft = m_store.draft();
    // Speech replaces a blank draft and otherwise follows it after one space: the draft "Hello"
    // and the speech " world " give "Hello world", while a draft of two spaces becomes "world".
    // Only the speech is trimmed, so blanks the user typed at the end of a draft with text stay.
    m_store.setDraft(draft.trimmed().isEmpty() ? spoken : draft + QLatin1Char(' ') + spoken);
    focusComposer();
}

} // namespace qm
