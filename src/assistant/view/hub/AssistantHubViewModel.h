// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantHubPieces.h"
#include "AssistantConversationsMenuModel.h"
#include "AssistantHubEnvironment.h"
#include "AssistantTranscriptModel.h"
#include "ChatDeletionTarget.h"
#include "InstructionsEditCoalescer.h"
#include "assistant/view/messages/AssistantMessageActions.h"
#include "core/PlacementLog.h"

#include <QDateTime>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

// The assistant's chat screen: its view state (which sheets and popovers are
// open, the pending deletion, the transcript window and whether it shows the
// end), and what it shows of the process-wide chat store, the listen mode and
// the read-aloud engine: the conversations menu, the answer settings of the
// selected chat, the instructions editor, the notices and the chat area. The
// store outlives the screen; all view state starts fresh with it except the
// collapsed recent items, which are a setting. Main thread only.
class AssistantHubViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the home section")

    // --- presentation flags ---
    Q_PROPERTY(bool showInstructions READ showInstructions WRITE setShowInstructions NOTIFY presentationChanged)
    Q_PROPERTY(bool showResearchSources READ showResearchSources WRITE setShowResearchSources NOTIFY presentationChanged)
    Q_PROPERTY(bool showChatFiles READ showChatFiles WRITE setShowChatFiles NOTIFY presentationChanged)
    Q_PROPERTY(bool showChatHistory READ showChatHistory WRITE setShowChatHistory NOTIFY presentationChanged)
    Q_PROPERTY(bool confirmDeleteConversation READ confirmDeleteConversation WRITE setConfirmDeleteConversation NOTIFY presentationChanged)
    Q_PROPERTY(bool listenExpanded READ listenExpanded WRITE setListenExpanded NOTIFY presentationChanged)
    Q_PROPERTY(bool dropTargeted READ dropTargeted WRITE setDropTargeted NOTIFY presentationChanged)
    Q_PROPERTY(bool composerFocused READ composerFocused WRITE setComposerFocused NOTIFY presentationChanged)
    Q_PROPERTY(bool recentCollapsed READ recentCollapsed WRITE setRecentCollapsed NOTIFY presentationChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY presentationChanged)
    // The drop logic of the screen; the screen's drop area hands it the
    // dropped URLs through its `handleDrop(urls)`, which returns whether the
    // drop is accepted. None: drops are refused.
    Q_PROPERTY(QObject* dropHandler READ dropHandler WRITE setDropHandler NOTIFY presentationChanged)
    // The views of the chat's other parts placed in the screen's slots; none
    // (tests of the frame alone): the slots stay empty.
    Q_PROPERTY(AssistantHubPieces* pieces READ pieces NOTIFY presentationChanged)

    // --- the chat store as the screen shows it ---
    Q_PROPERTY(QString chatArea READ chatArea NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(QString conversationsMenuTitle READ conversationsMenuTitle NOTIFY changed)
    Q_PROPERTY(AssistantConversationsMenuModel* conversations READ conversations CONSTANT)
    Q_PROPERTY(bool canCreateConversation READ canCreateConversation NOTIFY changed)
    Q_PROPERTY(bool canClearChat READ canClearChat NOTIFY changed)
    Q_PROPERTY(bool canDeleteConversation READ canDeleteConversation NOTIFY changed)
    Q_PROPERTY(bool showsModelConsent READ showsModelConsent NOTIFY changed)
    Q_PROPERTY(bool showsApproval READ showsApproval NOTIFY changed)
    Q_PROPERTY(int approvalTone READ approvalTone NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool showsListeningPanel READ showsListeningPanel NOTIFY changed)
    Q_PROPERTY(QString listeningErrorText READ listeningErrorText NOTIFY changed)

    // --- answer settings and instructions of the selected chat ---
    Q_PROPERTY(QString persona READ persona NOTIFY changed)
    Q_PROPERTY(QString tone READ tone NOTIFY changed)
    Q_PROPERTY(QString verbosity READ verbosity NOTIFY changed)
    Q_PROPERTY(QString outputFormat READ outputFormat NOTIFY changed)
    Q_PROPERTY(bool thinkingEnabled READ thinkingEnabled NOTIFY changed)
    Q_PROPERTY(QString thinkingLabel READ thinkingLabel NOTIFY changed)
    Q_PROPERTY(QString instructionsText READ instructionsText NOTIFY changed)
    Q_PROPERTY(QString instructionsCounter READ instructionsCounter NOTIFY changed)

    // --- the pending item deletion ---
    Q_PROPERTY(bool hasChatDeletion READ hasChatDeletion NOTIFY changed)
    Q_PROPERTY(QString chatDeletionTitle READ chatDeletionTitle NOTIFY changed)
    Q_PROPERTY(QString chatDeletionMessage READ chatDeletionMessage NOTIFY changed)

    // --- the transcript ---
    Q_PROPERTY(AssistantTranscriptModel* transcript READ transcript CONSTANT)
    Q_PROPERTY(bool showsEarlierMessages READ showsEarlierMessages NOTIFY changed)
    Q_PROPERTY(int visibleMessageLimit READ visibleMessageLimit NOTIFY changed)
    Q_PROPERTY(bool atChatBottom READ atChatBottom NOTIFY changed)
    // What the message rows' controls do.
    Q_PROPERTY(AssistantMessageActions* messageActions READ messageActions CONSTANT)

public:
    static constexpr int messageWindow = 60;
    static constexpr int instructionsLimit = 4000;

    // `environment.store` must be set.
    explicit AssistantHubViewModel(AssistantHubEnvironment environment, QObject* parent = nullptr);
    ~AssistantHubViewModel() override;

    // The start-up task: loads the chat list (selecting a chat), then the
    // research store; `done` follows. Nothing after the screen is gone.
    Q_INVOKABLE void startUp();
    void startUp(std::function<void()> done);

    // The date of the screen's rows: medium date and short time in the
    // interface language's locale.
    Q_INVOKABLE static QString dateText(const QDateTime& time);

    bool showInstructions() const { return m_showInstructions; }
    void setShowInstructions(bool value);
    bool showResearchSources() const { return m_showResearchSources; }
    void setShowResearchSources(bool value);
    bool showChatFiles() const { return m_showChatFiles; }
    void setShowChatFiles(bool value);
    bool showChatHistory() const { return m_showChatHistory; }
    void setShowChatHistory(bool value);
    bool confirmDeleteConversation() const { return m_confirmDeleteConversation; }
    void setConfirmDeleteConversation(bool value);
    bool listenExpanded() const { return m_listenExpanded; }
    void setListenExpanded(bool value);
    bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool value);
    bool composerFocused() const { return m_composerFocused; }
    // The composer's editor reports its focus here.
    void setComposerFocused(bool value);
    // Gives the composer the keyboard focus (`composerFocusRequested`).
    void focusComposer();
    bool recentCollapsed() const;
    void setRecentCollapsed(bool value);
    bool reduceMotion() const;
    QObject* dropHandler() const { return m_dropHandler; }
    AssistantHubPieces* pieces() const { return m_pieces; }
    // Takes the pieces (made over the same store); their drop import becomes
    // the screen's drop handler.
    void setPieces(AssistantHubPieces* pieces);
    void setDropHandler(QObject* handler);

    // "loading", "transcript" or "start".
    QString chatArea() const;
    bool hasSelection() const;
    QString conversationsMenuTitle() const;
    AssistantConversationsMenuModel* conversations() { return &m_conversations; }
    bool canCreateConversation() const;
    bool canClearChat() const;
    bool canDeleteConversation() const;
    bool showsModelConsent() const;
    bool showsApproval() const;
    int approvalTone() const;
    QString errorMessage() const;
    bool showsListeningPanel() const;
    // Listen mode's failure once listening has stopped, for users; empty
    // while there is none, while listening or once dismissed.
    QString listeningErrorText() const;

    QString persona() const;
    QString tone() const;
    QString verbosity() const;
    QString outputFormat() const;
    bool thinkingEnabled() const;
    QString thinkingLabel() const;
    QString instructionsText() const;
    QString instructionsCounter() const;

    bool hasChatDeletion() const { return m_chatDeletion.has_value(); }
    QString chatDeletionTitle() const;
    QString chatDeletionMessage() const;
    const std::optional<ChatDeletionTarget>& chatDeletion() const { return m_chatDeletion; }

    AssistantTranscriptModel* transcript() { return &m_transcript; }
    bool showsEarlierMessages() const;
    int visibleMessageLimit() const { return m_visibleMessageLimit; }
    bool atChatBottom() const { return m_atChatBottom; }

    // --- the conversations menu ---
    Q_INVOKABLE void createConversation();
    Q_INVOKABLE void selectConversation(const QString& id);
    Q_INVOKABLE void requestClearChat();
    Q_INVOKABLE void requestDeleteConversation();
    // The conversation confirmation's "Delete": the selected chat only.
    Q_INVOKABLE void deleteSelectedConversation();

    // --- item deletions: the target is recorded, the dialog asks ---
    Q_INVOKABLE void requestMessageDeletion(const QString& messageID);
    Q_INVOKABLE void requestAttachmentDeletion(const QString& attachmentID);
    Q_INVOKABLE void requestTranscriptDeletion();
    void requestDeletion(ChatDeletionTarget target);
    Q_INVOKABLE void cancelChatDeletion();
    // The item confirmation's "Delete".
    Q_INVOKABLE void confirmChatDeletion();
    // Read-aloud bookkeeping of the message rows: the message last sent to
    // read-aloud from its row, kept after reading ends (the rows ask whether
    // anything still plays).
    void setReadingMessageID(const std::optional<QUuid>& id);
    const std::optional<QUuid>& readingMessageID() const { return m_readingMessageID; }
    // The messages whose reasoning is open; kept while the screen lives,
    // across chat changes.
    const QSet<QUuid>& expandedReasoning() const { return m_expandedReasoning; }
    void toggleReasoning(const QUuid& messageID);
    AssistantMessageActions* messageActions() const { return m_messageActions; }

    // --- answer settings ---
    Q_INVOKABLE void setPersona(const QString& raw);
    Q_INVOKABLE void setTone(const QString& raw);
    Q_INVOKABLE void setVerbosity(const QString& raw);
    Q_INVOKABLE void setOutputFormat(const QString& raw);
    Q_INVOKABLE void toggleThinking();
    Q_INVOKABLE void openInstructions() { setShowInstructions(true); }
    // The editor's text after a change; written after a quiet moment.
    Q_INVOKABLE void editInstructions(const QString& text);
    // "Done" and any other closing of the editor: the pending text is written.
    Q_INVOKABLE void closeInstructions();

    // --- the header's Sources popover and attach panel ---
    Q_INVOKABLE void attachFromSources();
    Q_INVOKABLE void manageLibraryFromSources();
    Q_INVOKABLE void attachFromOpenPanel();
    // Imports `files` one after another, then focuses the composer.
    void importAttachments(QList<QUrl> files);

    // --- the transcript ---
    Q_INVOKABLE void showEarlierMessages();
    // The at-bottom observer's report.
    Q_INVOKABLE void updateAtChatBottom(bool atBottom);
    Q_INVOKABLE void jumpToLatest();

    // --- the rest of the frame ---
    Q_INVOKABLE void dismissListeningError();
    Q_INVOKABLE void navigate(const QString& section);
    // A new transcript of the chat microphone into the draft.
    Q_INVOKABLE void appendVoiceTranscript(const QString& transcript);
    // Where the view put a part: "Hub <part> at X,Y size WxH in the window"
    // in the log, for a script that clicks it in the real window.
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow)
    {
        m_placements.note(part, rectInWindow);
    }

signals:
    void changed();
    void presentationChanged();
    // The view scrolls to "chat-bottom-anchor"; animated for the jump button.
    void scrollToEndRequested(bool animated);
    void composerFocusRequested();

private:
    struct ScrollUpdate {
        std::optional<QUuid> conversationID;
        std::optional<QUuid> messageID;
        qsizetype messageCount = 0;
        qsizetype textCount = 0;
        friend bool operator==(const ScrollUpdate&, const ScrollUpdate&) = default;
    };
    void storeChanged();
    void refreshTranscript();
    AssistantMessageRowContext rowContext() const;
    AssistantCitationSourceInputs citationInputs() const;
    void makeMessageActions();
    void watchRowSources();
    void followScrollUpdate();
    void scrollToLatestIfAtBottom();
    std::optional<AssistantConversation> selected() const;
    bool setFlag(bool& flag, bool value);
    void writeInstructions(const QUuid& conversationID, const QString& text);
    UserDefaults& defaults() const;

    AssistantHubEnvironment m_env;
    AssistantStore& m_store;
    AssistantConversationsMenuModel m_conversations{this};
    AssistantTranscriptModel m_transcript{this};
    InstructionsEditCoalescer m_instructions;

    bool m_showInstructions = false;
    bool m_showResearchSources = false;
    bool m_showChatFiles = false;
    bool m_showChatHistory = false;
    bool m_confirmDeleteConversation = false;
    bool m_listenExpanded = false;
    bool m_dropTargeted = false;
    bool m_composerFocused = false;
    QPointer<QObject> m_dropHandler;
    QPointer<AssistantHubPieces> m_pieces;
    std::optional<QUuid> m_conversationToDelete; // the chat the open confirmation names
    std::optional<ChatDeletionTarget> m_chatDeletion;
    std::optional<QUuid> m_readingMessageID;
    QSet<QUuid> m_expandedReasoning;
    QSet<QUuid> m_libraryItemIDs;
    AssistantMessageActions* m_messageActions = nullptr;
    std::optional<QString> m_dismissedListeningError;

    bool m_atChatBottom = true;
    int m_visibleMessageLimit = messageWindow;
    std::optional<QUuid> m_seenSelection;
    std::optional<qsizetype> m_seenMessageCount;
    std::optional<ScrollUpdate> m_seenScrollUpdate;
    quint64 m_followGeneration = 0;
    QMetaObject::Connection m_attachAnswer;
    PlacementLog m_placements{QuillmarshLog::app, QStringLiteral("Hub")};
};

} // namespace qm
