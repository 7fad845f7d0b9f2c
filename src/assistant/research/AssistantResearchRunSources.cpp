// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/AssistantResearchRun.h"

#include "base/CancellationError.h"
#include "core/Localization.h"
#include "models/SHA256Digest.h"
#include "research/ResearchFailure.h"

#include <QSet>

#include <algorithm>

namespace qm {

namespace {

constexpr auto missingAttachmentMessage = "An attached research source is missing or unreadable. Attach it again.";
constexpr auto unverifiedMessage = "An attached research source could not be verified. Attach it again.";
constexpr auto noSourceMessage = "Enter a topic and select at least one readable source.";

bool contains(const std::vector<QUuid>& ids, const QUuid& id)
{
    return std::ranges::find(ids, id) != ids.end();
}

} // namespace

// Picks the requested attachments, has the store adopt known sources, imports attachments without
// a source, then verifies them all. `next` gets the resulting sources; a failure at any stage ends
// the run instead.
void AssistantResearchRun::prepareAttachedSources(std::function<void(std::vector<ResearchSource>)> next)
{
    const QSet<QUuid> requested(m_request.attachmentIDs.begin(), m_request.attachmentIDs.end());
    std::vector<AssistantAttachmentContext> picked;
    QSet<QUuid> pickedIDs;
    // Keeps the order of the attachments given, not of the request, and takes each id once.
    // Requesting A and B from [B, A, B, C] picks [B, A].
    for (const AssistantAttachmentContext& context : m_in.attachments) {
        const QUuid id = context.attachment.id;
        if (requested.isEmpty() || !requested.contains(id) || pickedIDs.contains(id))
            continue;
        picked.push_back(context);
        pickedIDs.insert(id);
    }
    // A requested id without a matching attachment leaves the sets unequal: with A and B requested
    // and only A found, the run is refused. So is one whose picked attachment is not ready.
    if (pickedIDs != requested
        || std::ranges::any_of(picked, [](const AssistantAttachmentContext& context) {
               return context.attachment.status != AssistantAttachmentStatus::ready;
           })) {
        refuse(missingAttachmentMessage);
        return;
    }
    // The saved dossier's sources serve only when the request names no sources and no attachments.
    // Attaching A to a request over a dossier with S1 and S2 leaves the base empty, so A is used
    // alone.
    std::vector<QUuid> base;
    if (!picked.empty() || !m_request.sourceIDs.empty())
        base = m_request.sourceIDs;
    else if (m_saved)
        base = m_saved->sourceIDs;

    // Attachments already linked to a source join the adoption but not `base`; `verifyAttachments`
    // adds them once their text has been checked.
    std::vector<QUuid> adopted = base;
    for (const AssistantAttachmentContext& context : picked) {
        if (context.attachment.researchSourceID)
            adopted.push_back(*context.attachment.researchSourceID);
    }
    if (adopted.empty()) {
        importAttachments(std::move(picked), std::move(base), std::move(next));
        return;
    }
    // The lists are moved into the continuation, which is `mutable` so that it can move them on to
    // the next step.
    m_store.adoptSource(adopted, [self = shared_from_this(), picked = std::move(picked), base = std::move(base),
                                  next = std::move(next)](ResearchOutcome<std::monostate> outcome) mutable {
        if (self->m_finished)
            return;
        if (!outcome.succeeded()) {
            self->fail(outcome.error);
            return;
        }
        self->importAttachments(std::move(picked), std::move(base), std::move(next));
    });
}

void AssistantResearchRun::importAttachments(std::vector<AssistantAttachmentContext> picked, std::vector<QUuid> base,
                                             std::function<void(std::vector<ResearchSource>)> next)
{
    // Only attachments without a linked source are imported, while the whole of `picked` goes on
    // to verification, linked ones included.
    std::vector<AssistantAttachmentContext> unlinked;
    std::ranges::copy_if(picked, std::back_inserter(unlinked),
                         [](const AssistantAttachmentContext& context) { return !context.attachment.researchSourceID; });
    if (unlinked.empty()) {
        verifyAttachments(picked, base, next);
        return;
    }
    // Only what this import itself reports fails the run: a message the store
    // kept from some earlier, unrelated failure says nothing about it.
    m_store.addAttachmentSources(unlinked, [self = shared_from_this(), picked = std::move(picked),
                                            base = std::move(base),
                                            next = std::move(next)](std::optional<CausedFailure> failure) {
        if (self->m_finished || self->endIfCancelled())
            return;
        if (failure) {
            // The message is looked up for display and the cause is kept with it.
            self->fail(std::make_exception_ptr(ResearchFailure(localizedFromDefaults(failure->message), failure->cause)));
            return;
        }
        self->verifyAttachments(picked, base, next);
    });
}

// Finds the store's source for each attachment by its content, then turns the collected ids into
// sources, base first. A single attachment without a match refuses the whole run.
void AssistantResearchRun::verifyAttachments(const std::vector<AssistantAttachmentContext>& picked,
                                             const std::vector<QUuid>& base,
                                             const std::function<void(std::vector<ResearchSource>)>& next)
{
    std::vector<QUuid> ids = base;
    for (const AssistantAttachmentContext& context : picked) {
        const QString digest = sha256Hex(context.extractedText);
        const std::optional<QUuid> linked = context.attachment.researchSourceID;
        const auto& sources = m_store.sources();
        const auto match = std::ranges::find_if(sources, [&](const ResearchSource& source) {
            // The digest is compared first, and the full text must be equal as well.
            if (source.digest != digest || source.text != context.extractedText)
                return false;
            // A linked attachment must match its own source id. An unlinked one is told apart by
            // name: of two sources with the same text, "a.txt" and "b.txt", an attachment named
            // "b.txt" matches the second.
            return linked ? source.id == *linked : source.displayName == context.attachment.displayName;
        });
        if (match == sources.end()) {
            refuse(unverifiedMessage);
            return;
        }
        if (!contains(ids, match->id))
            ids.push_back(match->id);
    }
    // `base` may itself contain repeats, which the check above does not remove. The first place of
    // each id is kept: [S1, S2, S1] becomes [S1, S2].
    std::vector<QUuid> distinct;
    for (const QUuid& id : ids) {
        if (!contains(distinct, id))
            distinct.push_back(id);
    }
    std::vector<ResearchSource> found;
    for (const QUuid& id : distinct) {
        const auto& sources = m_store.sources();
        const auto source = std::ranges::find_if(sources, [&](const ResearchSource& s) { return s.id == id; });
        if (source != sources.end())
            found.push_back(*source);
    }
    // Fewer sources than ids means that at least one id is unknown to the store. The run is then
    // refused instead of going on with part of the selection; having no ids at all ends the same
    // way.
    if (found.empty() || found.size() < distinct.size()) {
        refuse(noSourceMessage);
        return;
    }
    next(std::move(found));
}

} // namespace qm
