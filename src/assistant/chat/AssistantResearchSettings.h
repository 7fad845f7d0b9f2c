// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantConversation.h"
#include "assistant/chat/AssistantResearchScope.h"

#include <QUuid>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace qm {

class AssistantStore;

// The research material of the selected chat: the scope a research request
// covers, and the chat's research settings (its saved research, its sources
// and its mode). A setting is refused while the chat or the research store
// is busy; failures show in the store's error line. Main thread.
class AssistantResearchSettings {
public:
    explicit AssistantResearchSettings(AssistantStore& store);

    // What a research request would cover now, and what it covers for the
    // given attachments of a turn.
    AssistantResearchScope currentResearchScope() const;
    AssistantResearchScope researchScopeForAttachments(const std::vector<QUuid>& attachmentIDs) const;
    bool hasResearchSource(const QUuid& sourceID) const;

    // `done` follows the end of each.
    void applySavedResearch(const QUuid& dossierID, std::function<void()> done = {});
    void setResearchSources(const std::vector<QUuid>& sourceIDs, std::function<void()> done = {});
    void setResearchMode(AssistantResearchMode mode);
    void clearResearchSources(std::function<void()> done = {});

private:
    bool canChangeResearchSettings();
    // Runs `afterLoad` once the research store has loaded, or `done` at once
    // when the settings cannot change now.
    void startResearchSetting(std::function<void()> done, std::function<void()> afterLoad);
    void endResearchSetting(std::exception_ptr error, std::function<void()> done);
    void saveResearchSetting(std::optional<AssistantConversation> conversation, std::exception_ptr error,
                             const std::function<void(AssistantConversation&)>& change, bool dropsDocuments,
                             std::function<void()> done);
    void dropPendingDocuments();

    AssistantStore& m_store;
};

} // namespace qm
