// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantStartStore.h"

namespace qm {

class AssistantStore;

// The start screen's and the drop import's view of the application's chat
// store. The store outlives the adapter.
class AssistantStoreStartAdapter final : public AssistantStartStore {
    Q_OBJECT
public:
    explicit AssistantStoreStartAdapter(AssistantStore& store, QObject* parent = nullptr);

    std::vector<AssistantConversation> conversations() const override;
    std::optional<QUuid> selectedConversationID() const override;
    bool isGenerating() const override;
    void selectConversation(const QUuid& id) override;
    QString draft() const override;
    void setDraft(const QString& text) override;
    void importAttachment(const QString& path, std::function<void()> done) override;
    void setErrorMessage(const QString& message) override;

private:
    AssistantStore& m_store;
};

} // namespace qm
