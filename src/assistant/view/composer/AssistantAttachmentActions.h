// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/SettingsWatch.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qm {

class AssistantStore;
class UserDefaults;
struct AssistantAttachment;

// What an attachment chip offers, on a sent message and in the composer: the
// line that says how the local AI reads the file, the Summarize and Translate
// proposals (the approval card asks before anything runs), the request to
// delete the attachment from the chat (the chat screen confirms it first) and
// taking it off the next message. A chip names its attachment by the id of
// its `cardData` map. Main thread only; the store outlives it.
class AssistantAttachmentActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the chat screen over its chat store")
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY changed)
    Q_PROPERTY(bool isReadyForInput READ isReadyForInput NOTIFY changed)
    // Moves on whenever a capability line may read differently (interface
    // language, chosen model); a binding that calls `capabilityLine` reads it.
    Q_PROPERTY(int textsRevision READ textsRevision NOTIFY changed)

public:
    // The chat screen's deletion target for an attachment id.
    using DeletionRequest = std::function<void(const QString& attachmentID)>;

    AssistantAttachmentActions(AssistantStore& store, UserDefaults& defaults, QObject* parent = nullptr);
    ~AssistantAttachmentActions() override;

    // The map a chip is drawn from: id (without braces), displayName, kind
    // ("document" or "imageOCR") and hasImage (an image copy is kept).
    static QVariantMap cardData(const AssistantAttachment& attachment);

    void setDeletionRequest(DeletionRequest request) { m_deletionRequest = std::move(request); }

    bool isGenerating() const;
    bool isReadyForInput() const;
    int textsRevision() const { return m_textsRevision; }

    // How the current local AI reads an attachment of this kind.
    Q_INVOKABLE QString capabilityLine(const QString& kind, bool hasImage) const;
    Q_INVOKABLE void summarize(const QString& attachmentID);
    // `englishWord` is "English", "Russian" or "Spanish" whatever the
    // interface language; anything else is refused.
    Q_INVOKABLE void translate(const QString& attachmentID, const QString& englishWord);
    Q_INVOKABLE void requestDelete(const QString& attachmentID);
    // Takes every occurrence of the id off the next message; the attachment
    // itself stays in the chat.
    Q_INVOKABLE void unpend(const QString& attachmentID);

signals:
    void changed();

private:
    void textsChanged();

    AssistantStore& m_store;
    UserDefaults& m_defaults;
    DeletionRequest m_deletionRequest;
    // The chosen model decides what an image's capability line says.
    SettingsWatch m_modelWatch;
    int m_textsRevision = 0;
};

} // namespace qm
