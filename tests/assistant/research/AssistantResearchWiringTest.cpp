// SPDX-License-Identifier: GPL-3.0-or-later
// The chat's research service as the application wires it: over the research
// store the research wiring made, in the (temporary) home.
#include "assistant/research/AssistantResearchWiring.h"

#include "assistant/research/AssistantResearchService.h"
#include "base/MainThread.h"
#include "core/AppContext.h"
#include "research/ResearchWiring.h"
#include "research/store/ResearchSourceIntake.h"
#include "research/store/ResearchStore.h"

#include "support/EventLoop.h"
#include "support/fakes/FakeLanguageModelControl.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Runs one exact count from request to saved dossier through the wired objects, with only the
// language model faked. The research wiring comes first, then the assistant service is wired on
// the same context. Loading, importing and running finish through callbacks, so the test pumps the
// event loop after each before it uses the result. The flags those callbacks set are locals
// captured by reference.
TEST(AssistantResearchWiringTest, AChatCountRunsThroughTheApplicationsResearchStore)
{
    AppContext context;
    context.languageModel = std::make_shared<FakeLanguageModelControl>();
    ResearchStore& store = wireResearch(context).store;
    AssistantResearchService& service = wireAssistantResearch(context);
    EXPECT_EQ(AssistantResearchService::shared(), &service);
    EXPECT_FALSE(service.isExecuting());

    bool loaded = false;
    store.loadIfNeeded([&] { loaded = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(loaded));
    // The directory is deleted with this object, so it is declared at test scope to keep the file
    // there during the import.
    QTemporaryDir outside;
    const QString file = outside.filePath(u"journal.txt"_qs);
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("The river was high. We crossed the river at dawn.");
    // Closing flushes the buffered text to disk before the import reads the file.
    text.close();
    bool imported = false;
    store.intake().importFiles({file}, [&] { imported = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(imported));
    // Stops the test here if nothing was imported, since front() below needs a source.
    ASSERT_EQ(store.sources().size(), 1u);

    AssistantResearchRequest request;
    request.kind = AssistantResearchRequest::Kind::count;
    request.query = u"Count river in my journal"_qs;
    request.term = u"river"_qs;
    request.sourceIDs = {store.sources().front().id};
    std::optional<ResearchOutcome<AssistantResearchService::Result>> outcome;
    std::vector<AssistantResearchRequest> saved;
    service.run(
        request, {},
        [&](const AssistantResearchRequest& settled, std::function<void(std::exception_ptr)> done) {
            saved.push_back(settled);
            // The save is answered on a later turn, with a null exception pointer meaning success.
            postToMainThread([done = std::move(done)] { done(nullptr); });
        },
        [](const QString&, const std::optional<QUuid>&) {}, {}, [&](auto result) { outcome = std::move(result); });
    ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
    ASSERT_TRUE(outcome->value) << (outcome->error ? ResearchStore::userMessage(outcome->error).toStdString() : "");
    // The imported text holds "river" twice, in "The river was high" and "crossed the river".
    EXPECT_TRUE(outcome->value->text.startsWith(u"“river” — 2 exact occurrences."_qs));
    const auto listed = std::ranges::find_if(
        store.dossiers(), [&](const ResearchDossier& dossier) { return dossier.id == outcome->value->dossierID; });
    ASSERT_NE(listed, store.dossiers().end());
    EXPECT_EQ(listed->counts.size(), 1u);
    ASSERT_FALSE(saved.empty());
    // The request started without a dossier id; the last one handed to the save callback carries
    // the id of the dossier that was answered.
    EXPECT_EQ(saved.back().dossierID, outcome->value->dossierID);
    EXPECT_FALSE(service.isExecuting());
}

} // namespace
} // namespace qm::test
