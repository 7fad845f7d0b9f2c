// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/ResearchRunFixture.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "models/SHA256Digest.h"
#include "research/ResearchFailure.h"

#include "support/EventLoop.h"

namespace qm::test {

// Drives the research service in tests without real time or a real store. Sources and dossiers go
// straight into the fake store's lists, requests are built by kind, and a run is started with
// callbacks that log into the fixture's own members. Outcomes come back through the main thread's
// loop, so a test either pumps until the run has ended or moves the manual clock and drains the
// loop. The store and the clock are declared before the service and so outlive it.
ResearchRunFixture::ResearchRunFixture()
    : service(std::make_unique<AssistantResearchService>(store, clock))
{
}

ResearchSource ResearchRunFixture::addSource(const QString& name, const QString& text)
{
    ResearchSource source;
    source.id = QUuid::createUuid();
    source.displayName = name;
    source.text = text;
    source.digest = sha256Hex(text);
    store.sourceList.push_back(source);
    return source;
}

ResearchDossier& ResearchRunFixture::addDossier(const QString& topic, const std::vector<QUuid>& sourceIDs,
                                                ResearchRunStatus status)
{
    ResearchDossier dossier;
    dossier.id = QUuid::createUuid();
    dossier.title = topic;
    dossier.topic = topic;
    dossier.sourceIDs = sourceIDs;
    dossier.status = status;
    dossier.totalChunks = 3;
    store.dossierList.push_back(dossier);
    // Refers to the kept element and not to the local copy, so a test can go on changing the
    // stored dossier.
    return store.dossierList.back();
}

AssistantResearchRequest ResearchRunFixture::request(Kind kind, const QString& query, const std::vector<QUuid>& sourceIDs)
{
    Request made;
    made.kind = kind;
    made.query = query;
    made.sourceIDs = sourceIDs;
    return made;
}

AssistantResearchRequest ResearchRunFixture::countOf(const QString& term, const std::vector<QUuid>& sourceIDs)
{
    Request made = request(Kind::count, QStringLiteral("Count ") + term, sourceIDs);
    made.term = term;
    return made;
}

void ResearchRunFixture::start(const Request& request, std::optional<Outcome>& into,
                               std::vector<AssistantAttachmentContext> attachments)
{
    // The outcome callback holds `into` by reference, so the caller's optional must live until the
    // run ends.
    service->run(
        request, std::move(attachments),
        [this](const Request& settled, std::function<void(std::exception_ptr)> done) {
            savedRequests.push_back(settled);
            // Answering in a later turn of the loop makes the save asynchronous. saveError is read
            // only when the posted call runs, so a test may set it until then; null means the save
            // succeeded.
            postToMainThread([this, done = std::move(done)] { done(saveError); });
        },
        [this](const QString& text, const std::optional<QUuid>& dossierID) { reports.emplace_back(text, dossierID); },
        stop.get_token(), [&into](Outcome outcome) { into = std::move(outcome); });
}

ResearchRunFixture::Outcome ResearchRunFixture::runToEnd(const Request& request,
                                                         std::vector<AssistantAttachmentContext> attachments)
{
    std::optional<Outcome> outcome;
    start(request, outcome, std::move(attachments));
    EXPECT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
    EXPECT_FALSE(service->isExecuting());
    return outcome.value_or(Outcome{});
}

void ResearchRunFixture::advance(std::chrono::milliseconds by)
{
    // The clock moves first so that timers settle against the new time; draining last runs what
    // they posted before this returns.
    clock.advance(by);
    service->settleTimers();
    drainMainThread();
}

} // namespace qm::test
