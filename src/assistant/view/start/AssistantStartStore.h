// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantConversation.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace qm {

// What the start screen and the drop import need of the chat store: the
// chats and their selection, the composer's draft, one attachment import and
// the error line. `changed` follows every change. Main thread only.
class AssistantStartStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AssistantStartStore() override;

    virtual std::vector<AssistantConversation> conversations() const = 0;
    virtual std::optional<QUuid> selectedConversationID() const = 0;
    virtual bool isGenerating() const = 0;
    virtual void selectConversation(const QUuid& id) = 0;

    virtual QString draft() const = 0;
    virtual void setDraft(const QString& text) = 0;
    // Imports one file into the selected chat's composer; `done` follows on
    // the main thread however it ended (the store reports failures itself).
    virtual void importAttachment(const QString& path, std::function<void()> done) = 0;
    virtual void setErrorMessage(const QString& message) = 0;

signals:
    void changed();
};

} // namespace qm
