// SPDX-License-Identifier: GPL-3.0-or-later
// The research material of a chat: the scope a research request covers and
// the chat's research settings.
#include "assistant/chat/AssistantResearchSettings.h"

#include "assistant/chat/AssistantChatFailureText.h"
#include "assistant/chat/AssistantStore.h"
#include "core/Localization.h"
#include "research/ResearchFailure.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace qm {

namespace {

// A document counts once it is known to the store, ready, and has text beyond whitespace. An id
// missing from the map is simply not usable, no error.
bool isUsableNewAttachment(const std::map<QUuid, AssistantAttachmentContext>& attachments, const QUuid& id)
{
    const auto found = attachments.find(id);
    if (found == attachments.end())
        return false;
    const AssistantAttachment& attachment = found->second.attachment;
    return attachment.kind == AssistantAttachmentKind::document &&
           attachment.status == AssistantAttachmentStatus::ready && !found->second.extractedText.trimmed().isEmpty();
}

// Drops order and duplicates, so two source lists compare by what they contain: [A, B] and [B, A,
// A] give equal sets.
QSet<QUuid> asSet(const std::vector<QUuid>& ids) { return QSet<QUuid>(ids.begin(), ids.end()); }

// Wraps a refusal found here as an exception, so that it ends a setting through
// `endResearchSetting` just as a failed save does.
std::exception_ptr researchFailure(const char* key)
{
    return std::make_exception_ptr(ResearchFailure(QString::fromUtf8(key)));
}

} // namespace

AssistantResearchSettings::AssistantResearchSettings(AssistantStore& store) : m_store(store) {}

// Looks in the research store's list as it stands and loads nothing, which is why
// `setResearchSources` asks only from its after-load step. Without a research store the answer is
// false.
bool AssistantResearchSettings::hasResearchSource(const QUuid& sourceID) const
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_store.researchStore())
        return false;
    const auto& sources = m_store.researchStore()->sources();
    return std::any_of(sources.begin(), sources.end(), [&](const ResearchSource& source) { return source.id == sourceID; });
}

AssistantResearchScope AssistantResearchSettings::researchScopeForAttachments(
    const std::vector<QUuid>& attachmentIDs) const
{
    QM_EXPECT_MAIN_THREAD();
    AssistantResearchScope scope;
    // A ready document with text among the turn's own attachments makes the
    // turn about those attachments alone.
    if (std::any_of(attachmentIDs.begin(), attachmentIDs.end(),
                    [&](const QUuid& id) { return isUsableNewAttachment(m_store.m_attachments, id); })) {
        // All of the turn's attachments go in, not just the one that qualified: a ready document
        // beside an image yields both ids. Sources, dossier and mode keep their defaults, so the
        // chat's own research stays out of this turn.
        scope.attachmentIDs = attachmentIDs;
        scope.usesNewAttachments = true;
        return scope;
    }
    const std::optional<AssistantConversation> chat = m_store.selectedConversation();
    // A stored source list wins over the dossier even when it is empty. That keeps a chat whose
    // sources were cleared from getting them back through a dossier.
    if (chat && chat->researchSourceIDs) {
        scope.sourceIDs = *chat->researchSourceIDs;
    } else if (chat && chat->researchDossierID && m_store.researchStore()) {
        for (const ResearchDossier& dossier : m_store.researchStore()->dossiers())
            if (dossier.id == *chat->researchDossierID) {
                scope.sourceIDs = dossier.sourceIDs;
                break;
            }
    }
    if (!attachmentIDs.empty()) {
        // Attachments that did not qualify above are still covered, but beside the chat's sources
        // and with `usesNewAttachments` left false.
        scope.attachmentIDs = attachmentIDs;
    } else if (!(chat && chat->researchSourceIDs)) {
        // The newest question that carried attachments.
        for (auto message = m_store.m_messages.rbegin(); message != m_store.m_messages.rend(); ++message)
            if (message->role == AssistantMessageRole::user && !message->attachmentIDs.empty()) {
                // Reached only when the turn has no attachments and the chat has no stored source
                // list; once sources were chosen or cleared, older attachments are no longer
                // picked up.
                scope.attachmentIDs = message->attachmentIDs;
                break;
            }
    }
    // Passed on even when the loop above found no such dossier, so a scope can name a dossier and
    // still have no sources.
    scope.dossierID = chat ? chat->researchDossierID : std::nullopt;
    scope.mode = chat && chat->researchMode ? *chat->researchMode : AssistantResearchMode::automatic;
    return scope;
}

AssistantResearchScope AssistantResearchSettings::currentResearchScope() const
{
    QM_EXPECT_MAIN_THREAD();
    // While a research answer generates, its request is what is covered.
    if (m_store.m_isGenerating && m_store.m_activeAssistantMessageID)
        if (const AssistantMessage* active = m_store.shownMessage(*m_store.m_activeAssistantMessageID);
            active && active->researchRequest) {
            const AssistantResearchRequest& request = *active->researchRequest;
            AssistantResearchScope scope;
            scope.sourceIDs = request.sourceIDs;
            scope.attachmentIDs = request.attachmentIDs;
            scope.dossierID = request.dossierID;
            // Here the flag says only that the request carries attachments; their kind, status and
            // text are not looked at again.
            scope.usesNewAttachments = !request.attachmentIDs.empty();
            return scope;
        }
    return researchScopeForAttachments(m_store.m_pendingAttachmentIDs);
}

// Both sides must be idle. A store built without a research store refuses here each time.
bool AssistantResearchSettings::canChangeResearchSettings()
{
    return m_store.isReadyForInput() && m_store.researchStore() && !m_store.researchStore()->isBusy();
}

// The common end of a setting that raised the busy flag. The error is set first because
// `reportFailure` does not notify; lowering the flag does, and so publishes both. `done` comes
// last and finds the flag already down.
void AssistantResearchSettings::endResearchSetting(std::exception_ptr error, std::function<void()> done)
{
    if (error)
        m_store.reportFailure(error);
    m_store.setChangingConversation(false);
    if (done)
        done();
}

// Removes pending documents only. Other kinds stay in the composer, and so do ids the attachment
// map does not know.
void AssistantResearchSettings::dropPendingDocuments()
{
    std::erase_if(m_store.m_pendingAttachmentIDs, [&](const QUuid& id) {
        const auto found = m_store.m_attachments.find(id);
        return found != m_store.m_attachments.end() && found->second.attachment.kind == AssistantAttachmentKind::document;
    });
    m_store.notify();
}

// Applies `change` to the chat and has it saved. The error is tested first because `conversation`
// may be empty then. `change` runs before this returns, so callers may capture their locals by
// reference in it; `done` can run later and is copied.
void AssistantResearchSettings::saveResearchSetting(std::optional<AssistantConversation> conversation,
                                                    std::exception_ptr error,
                                                    const std::function<void(AssistantConversation&)>& change,
                                                    bool dropsDocuments, std::function<void()> done)
{
    if (error)
        return endResearchSetting(error, done);
    change(*conversation);
    m_store.answerProgress().touchConversation(*conversation, [this, dropsDocuments, done](std::exception_ptr failure) {
        // Only a saved setting takes the documents out of the composer; after a failed save the
        // user still has them.
        if (!failure && dropsDocuments)
            dropPendingDocuments();
        endResearchSetting(failure, done);
    });
}

// Once the busy flag is raised, each path of `afterLoad` has to reach `endResearchSetting`, or the
// chat stays closed to input.
void AssistantResearchSettings::startResearchSetting(std::function<void()> done, std::function<void()> afterLoad)
{
    if (!canChangeResearchSettings()) {
        if (done)
            done();
        return;
    }
    m_store.setChangingConversation(true);
    // `afterLoad` holds a bare `this`, and this object is a member of the store. The pointer turns
    // null with the store, so one check covers both.
    QPointer<AssistantStore> store(&m_store);
    m_store.researchStore()->loadIfNeeded([store, afterLoad] {
        if (store)
            afterLoad();
    });
}

void AssistantResearchSettings::applySavedResearch(const QUuid& dossierID, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    startResearchSetting(done, [this, dossierID, done] {
        const auto& dossiers = m_store.researchStore()->dossiers();
        const auto dossier = std::find_if(dossiers.begin(), dossiers.end(),
                                          [&](const ResearchDossier& candidate) { return candidate.id == dossierID; });
        if (dossier == dossiers.end())
            return endResearchSetting(researchFailure("The saved research is unavailable. Select sources again."), done);
        // Copied because the callback below may run after the research store's list has changed,
        // when `dossier` would no longer be valid.
        const std::vector<QUuid> sourceIDs = dossier->sourceIDs;
        m_store.ensureConversation([this, dossierID, sourceIDs, done](std::optional<AssistantConversation> chat,
                                                              std::exception_ptr error) {
            saveResearchSetting(
                std::move(chat), error,
                [&](AssistantConversation& conversation) {
                    // The dossier's sources are stored with the chat as well. The scope reads that
                    // list first, so a later change to the dossier's sources does not reach this
                    // chat until it is applied again.
                    conversation.researchDossierID = dossierID;
                    conversation.researchSourceIDs = sourceIDs;
                    conversation.researchMode = AssistantResearchMode::automatic;
                },
                true, done);
        });
    });
}

void AssistantResearchSettings::setResearchSources(const std::vector<QUuid>& sourceIDs, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    startResearchSetting(done, [this, sourceIDs, done] {
        // Keeps the first of each id in the given order: [B, A, B] becomes [B, A].
        std::vector<QUuid> chosen;
        QSet<QUuid> seen;
        for (const QUuid& id : sourceIDs)
            if (!seen.contains(id)) {
                seen.insert(id);
                chosen.push_back(id);
            }
        // All or nothing: one unknown id refuses the whole choice before a chat is created or
        // changed for it.
        for (const QUuid& id : chosen)
            if (!hasResearchSource(id))
                return endResearchSetting(researchFailure("A research source is missing."), done);
        m_store.ensureConversation([this, chosen, done](std::optional<AssistantConversation> chat, std::exception_ptr error) {
            saveResearchSetting(
                std::move(chat), error,
                [&](AssistantConversation& conversation) {
                    const std::vector<QUuid> before = conversation.researchSourceIDs.value_or(std::vector<QUuid>());
                    // Compared as sets, so a mere reordering keeps the saved research and the
                    // mode. A chat without a list compares like one with an empty list.
                    if (asSet(chosen) != asSet(before)) {
                        // Other sources are other research: the saved one no
                        // longer fits, and an analysis needs its passages.
                        conversation.researchDossierID.reset();
                        if (conversation.researchMode == AssistantResearchMode::analyze)
                            conversation.researchMode = AssistantResearchMode::automatic;
                    }
                    conversation.researchSourceIDs = chosen;
                    // An empty choice resets the mode even when the list did not change; otherwise
                    // a mode already set survives.
                    if (chosen.empty() || !conversation.researchMode)
                        conversation.researchMode = AssistantResearchMode::automatic;
                },
                true, done);
        });
    });
}

// Unlike the other settings this raises no busy flag: the listed chat is changed and shown at
// once, then handed over to be saved. Without a selected, listed chat nothing happens.
void AssistantResearchSettings::setResearchMode(AssistantResearchMode mode)
{
    QM_EXPECT_MAIN_THREAD();
    if (!canChangeResearchSettings() || !m_store.m_selectedConversationID)
        return;
    for (auto& conversation : m_store.m_conversations) {
        if (conversation.id != *m_store.m_selectedConversationID)
            continue;
        conversation.researchMode = mode;
        m_store.notify();
        m_store.answerProgress().saveConversationReportingError(conversation);
        return;
    }
}

// Needs no research store load, as no source or dossier is looked up. Pending documents stay in
// the composer.
void AssistantResearchSettings::clearResearchSources(std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (!canChangeResearchSettings()) {
        if (done)
            done();
        return;
    }
    m_store.setChangingConversation(true);
    m_store.ensureConversation([this, done](std::optional<AssistantConversation> chat, std::exception_ptr error) {
        saveResearchSetting(
            std::move(chat), error,
            [](AssistantConversation& conversation) {
                // An empty list, not none: with none, the scope would fall back to the attachments
                // of the newest question that had some.
                conversation.researchSourceIDs = std::vector<QUuid>();
                conversation.researchDossierID.reset();
                conversation.researchMode = AssistantResearchMode::automatic;
            },
            false, done);
    });
}

} // namespace qm
