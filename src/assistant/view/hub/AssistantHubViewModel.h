// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantAnswerSettingsModel.h"
#include "AssistantChatDeletionModel.h"
#include "AssistantHubPieces.h"
#include "AssistantConversationsMenuModel.h"
#include "AssistantHubEnvironment.h"
#include "AssistantTranscriptModel.h"
#include "AssistantTranscriptScrollModel.h"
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
// open), and what it shows of the process-wide chat store, the listen mode and
// the read-aloud engine: the conversations menu, the notices, the chat area
// and the transcript's rows. The answer settings with the instructions, the
// pending item deletion and the transcript's window and scrolling are its
// parts. The store outlives the screen; all view state starts fresh with it
// except the collapsed recent items, which are a setting. Main thread only.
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

    // --- the screen's parts; each also tells of every change of the screen ---
    Q_PROPERTY(AssistantAnswerSettingsModel* answerSettings READ answerSettings CONSTANT)
    Q_PROPERTY(AssistantChatDeletionModel* deletion READ deletion CONSTANT)
    Q_PROPERTY(AssistantTranscriptScrollModel* scroll READ scroll CONSTANT)

    // --- the transcript ---
    Q_PROPERTY(AssistantTranscriptModel* transcript READ transcript CONSTANT)
    // What the message rows' controls do.
    Q_PROPERTY(AssistantMessageActions* messageActions READ messageActions CONSTANT)

public:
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

    AssistantAnswerSettingsModel* answerSettings() { return &m_answerSettings; }
    AssistantChatDeletionModel* deletion() { return &m_deletion; }
    AssistantTranscriptScrollModel* scroll() { return &m_scroll; }
    AssistantTranscriptModel* transcript() { return &m_transcript; }

    // --- the conversations menu ---
    Q_INVOKABLE void createConversation();
    Q_INVOKABLE void selectConversation(const QString& id);
    Q_INVOKABLE void requestClearChat();
    Q_INVOKABLE void requestDeleteConversation();
    // The conversation confirmation's "Delete": the selected chat only.
    Q_INVOKABLE void deleteSelectedConversation();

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

    // --- the instructions editor ---
    Q_INVOKABLE void openInstructions() { setShowInstructions(true); }
    // "Done" and any other closing of the editor: the pending text is written.
    Q_INVOKABLE void closeInstructions();

    // --- the header's Sources popover and attach panel ---
    Q_INVOKABLE void attachFromSources();
    Q_INVOKABLE void manageLibraryFromSources();
    Q_INVOKABLE void attachFromOpenPanel();
    // Imports `files` one after another, then focuses the composer.
    void importAttachments(QList<QUrl> files);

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
    void composerFocusRequested();

private:
    void storeChanged();
    void refreshTranscript();
    AssistantMessageRowContext rowContext() const;
    AssistantCitationSourceInputs citationInputs() const;
    void makeMessageActions();
    void watchRowSources();
    // Asks the library to show the item with `itemID` selected.
    void openLibraryItem(const QString& itemID);
    AssistantChatDeletionModel::Collaborators deletionCollaborators();
    std::optional<AssistantConversation> selected() const;
    bool setFlag(bool& flag, bool value);
    UserDefaults& defaults() const;

    AssistantHubEnvironment m_env;
    AssistantStore& m_store;
    AssistantConversationsMenuModel m_conversations{this};
    AssistantTranscriptModel m_transcript{this};
    AssistantAnswerSettingsModel m_answerSettings;
    AssistantChatDeletionModel m_deletion;
    AssistantTranscriptScrollModel m_scroll;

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
    std::optional<QUuid> m_readingMessageID;
    QSet<QUuid> m_expandedReasoning;
    QSet<QUuid> m_libraryItemIDs;
    AssistantMessageActions* m_messageActions = nullptr;
    std::optional<CausedFailure> m_dismissedListeningError;

    QMetaObject::Connection m_attachAnswer;
    PlacementLog m_placements{QuillmarshLog::app, QStringLiteral("Hub")};
};

} // namespace qm
