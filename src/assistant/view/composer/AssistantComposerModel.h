// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qm {

class AssistantStore;

// What the chat's composer shows of the chat store and what it asks of it:
// the draft (kept by the store for each chat), the attachments that go with
// the next message, the placeholder and the hint, whether Send or Stop is
// offered, and the quick-command list a draft beginning with "/" opens. It
// keeps no copy of the store's state: every property reads it anew. Main
// thread only; the store outlives it.
class AssistantComposerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the chat screen over its chat store")
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY changed)
    // Send is offered and enabled: the draft holds more than white space.
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY changed)
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY changed)
    Q_PROPERTY(bool hasResearchContext READ hasResearchContext NOTIFY changed)
    Q_PROPERTY(bool hasPendingAttachments READ hasPendingAttachments NOTIFY changed)
    // One map per pending attachment, in the order they go with the message
    // (see AssistantAttachmentActions::cardData).
    Q_PROPERTY(QVariantList pendingAttachments READ pendingAttachments NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(bool showsSlashCommandList READ showsSlashCommandList NOTIFY changed)
    // The commands the list shows for the draft: maps of id, command, hint.
    Q_PROPERTY(QVariantList slashCommands READ slashCommands NOTIFY changed)

public:
    explicit AssistantComposerModel(AssistantStore& store, QObject* parent = nullptr);

    QString draft() const;
    void setDraft(const QString& draft);
    bool canSend() const;
    bool isGenerating() const;
    bool isImporting() const;
    // The chat's research reads something: a research source, a saved
    // research task or a document attachment (text read from an image does
    // not count; an id the store no longer holds is skipped).
    bool hasResearchContext() const;
    bool hasPendingAttachments() const;
    QVariantList pendingAttachments() const;
    QString placeholder() const;
    bool showsSlashCommandList() const;
    QVariantList slashCommands() const;

    // The trimmed draft with the pending attachments goes to the store,
    // which clears the composer once the answer starts; nothing for a blank
    // draft or while an answer is being written.
    Q_INVOKABLE void send();
    // Stops the answer being written.
    Q_INVOKABLE void stop();
    // Replaces the draft with the command's opening of a request; false for
    // an unknown id. The caller gives the editor the keyboard focus.
    Q_INVOKABLE bool chooseSlashCommand(const QString& id);

signals:
    void changed();

private:
    AssistantStore& m_store;
};

} // namespace qm
