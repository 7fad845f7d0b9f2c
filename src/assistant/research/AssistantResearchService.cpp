// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/AssistantResearchService.h"

#include "assistant/research/AssistantResearchRun.h"
#include "core/Localization.h"
#include "research/ResearchFailure.h"

#include <atomic>

namespace qm {

namespace {

// Null until `setShared` is called. It does not own the service; the atomic covers only the
// pointer itself.
std::atomic<AssistantResearchService*> sharedService{nullptr};

} // namespace

// The timer queue is held by shared pointer because each run keeps a share in it.
AssistantResearchService::AssistantResearchService(ResearchStoreOperations& store, Clock& clock)
    : m_store(store)
    , m_clock(clock)
    , m_timers(std::make_shared<SerialWorkQueue>(clock))
{
}

AssistantResearchService::~AssistantResearchService() = default;

// Lets one run go at a time. A second request is not queued: its `done` is called with the busy
// error before this function returns.
void AssistantResearchService::run(AssistantResearchRequest request, std::vector<AssistantAttachmentContext> attachments,
                                   SaveRequest saveRequest, ReportProgress reportProgress, std::stop_token token,
                                   Done done)
{
    if (m_state->isExecuting) {
        // Refused at the door: the flag belongs to the run that set it.
        done({std::nullopt, std::make_exception_ptr(ResearchFailure(
                                localizedFromDefaults(busyMessage)))});
        return;
    }
    // Must be a shared pointer, as the steps use `shared_from_this`. The local share ends on
    // return, and from then on the continuations keep the run alive.
    auto run = std::make_shared<AssistantResearchRun>(
        m_state, m_store, m_timers, m_clock,
        AssistantResearchRun::Inputs{std::move(request), std::move(attachments), std::move(saveRequest),
                                     std::move(reportProgress), std::move(token), std::move(done)});
    run->start();
}

// Looks from the last count to the first for one made without case sensitivity, for the same term
// in any casing.
std::optional<ResearchCountResult> AssistantResearchService::matchingCount(const ResearchDossier& dossier,
                                                                          const QString& term,
                                                                          const std::vector<QUuid>& sourceIDs)
{
    const QSet<QUuid> wanted(sourceIDs.begin(), sourceIDs.end());
    for (auto count = dossier.counts.rbegin(); count != dossier.counts.rend(); ++count) {
        if (count->caseSensitive || count->term.compare(term, Qt::CaseInsensitive) != 0)
            continue;
        QSet<QUuid> counted;
        for (const ResearchSourceCount& entry : count->counts)
            counted.insert(entry.sourceID);
        // The sources must be the same set, in any order. A count over S1 and S2 does not answer a
        // request for S1 alone, although its entry for S1 is there.
        if (counted == wanted)
            return *count;
    }
    return std::nullopt;
}

AssistantResearchService* AssistantResearchService::shared()
{
    return sharedService.load();
}

void AssistantResearchService::setShared(AssistantResearchService* service)
{
    sharedService.store(service);
}

} // namespace qm
