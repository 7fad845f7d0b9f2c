// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/view/citations/AssistantCitationSourceInputs.h"
#include "library/AssistantRAGCitation.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace qm {

class AssistantCitationSourceOpening;
class AssistantStore;
class SourceOpener;
class SpeechSynthesizerControl;

// What the message rows' controls do: each calls one operation of the chat
// store or the read-aloud engine, or sets one piece of the chat screen's state
// through the screen's hooks. Nothing here changes a message by itself; a
// deletion only names the message, and the screen's dialog asks first. Main
// thread only.
class AssistantMessageActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the chat screen")

public:
    // What the chat screen lends the actions.
    struct Hooks {
        std::function<void(const QUuid&)> setReadingMessageID;
        std::function<void(const QUuid&)> requestDeletion;
        std::function<void(const QUuid&)> toggleReasoning;
        // Opens the research workspace on the research store's selected task,
        // at a passage when one is given; none: nothing opens.
        std::function<void(const std::optional<QUuid>& passageID)> openWorkspace;
        // What the citation strips know of the sources now.
        std::function<AssistantCitationSourceInputs()> citationInputs;
        // Opens a cited library item or transcript in the library, by its
        // upper-case id; none: it does not open.
        std::function<void(const QString& itemID)> openLibraryItem;
    };

    // `speech` may be null (nothing is read aloud); `opener` null: the desktop's.
    AssistantMessageActions(AssistantStore& store, SpeechSynthesizerControl* speech, SourceOpener* opener,
                            Hooks hooks, QObject* parent = nullptr);
    ~AssistantMessageActions() override;

    // Sends the request that led to the answer again; refused while any
    // answer is being written.
    Q_INVOKABLE void retry(const QString& messageID);
    // Names the message as the one being read, then reads it; the Stop button
    // moves to it.
    Q_INVOKABLE void readAloud(const QString& messageID);
    Q_INVOKABLE void stopReading();
    // The answer as plain text, without citation markers, replacing whatever
    // the clipboard held.
    Q_INVOKABLE void copy(const QString& messageID);
    Q_INVOKABLE void exportAnswer(const QString& messageID);
    // Refused unless the chat is idle.
    Q_INVOKABLE void requestDeletion(const QString& messageID);
    Q_INVOKABLE void toggleReasoning(const QString& messageID);
    Q_INVOKABLE void openSavedResearch(const QString& dossierID);

    // Selects the saved research task and opens the workspace on it, at the
    // passage when one is given, once the research store has loaded; a task
    // no longer there says so in the chat's error row.
    void openSavedResearchTask(const QUuid& dossierID, const std::optional<QUuid>& passageID);
    // Opens a cited source when its state allows it; anything else does nothing.
    void openCitedSource(const AssistantRAGCitation& citation);

private:
    AssistantStore& m_store;
    SpeechSynthesizerControl* m_speech;
    std::unique_ptr<SourceOpener> m_ownOpener;
    Hooks m_hooks;
    AssistantCitationSourceOpening* m_sourceOpening;
};

} // namespace qm
