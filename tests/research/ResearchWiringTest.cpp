// SPDX-License-Identifier: GPL-3.0-or-later
// The research store as the application wires it: the shared repository under
// the (temporary) home, the document importer, the context's model role and
// product health, and the services' failure codes the application hands over.
#include "research/ResearchWiring.h"

#include "base/Json.h"
#include "core/AppContext.h"
#include "research/ResearchDossier.h"
#include "research/repository/ResearchRepository.h"
#include "research/store/ResearchModelAccess.h"
#include "research/store/ResearchScanRunner.h"
#include "research/store/ResearchSourceIntake.h"
#include "research/store/ResearchStore.h"

#include "support/EventLoop.h"
#include "services/transcription/FeedbackErrorCodeOf.h"

#include "support/fakes/FakeLanguageModelControl.h"
#include "support/fakes/FakeProductHealthControl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Takes one text file through the wired research module: load, import, create a collection, count,
// and then a scan that fails for want of a model. Each step waits for its callback, because the
// next needs its result: the import needs a loaded store, and the collection needs the imported
// source's id. The saved record is read straight from the repository's folder, so the count is
// checked on disk and not in the store's memory.
TEST(ResearchWiringTest, AnImportedTextIsCountedIntoASavedCollectionAndAFailedScanReachesProductHealth)
{
    AppContext context;
    context.languageModel = std::make_shared<FakeLanguageModelControl>();
    // Kept under its concrete type as well, so that the test can read what was reported through
    // the context.
    auto health = std::make_shared<FakeProductHealthControl>();
    context.productHealth = health;
    const ResearchModule research = wireResearch(context, feedbackErrorCode);
    ResearchStore& store = research.store;
    EXPECT_EQ(ResearchStore::shared(), &store);
    EXPECT_EQ(&research.repository, &ResearchRepository::shared()) << "the store writes through the process's repository";
    ASSERT_TRUE(context.notes);

    bool loaded = false;
    store.loadIfNeeded([&] { loaded = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(loaded));
    ASSERT_TRUE(store.isLoaded());

    QTemporaryDir outside;
    const QString file = outside.filePath(u"marsh.txt"_qs);
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("The marsh lay still. A marsh bird called over the Marsh.");
    // Closing writes out the buffered text before the importer opens the file.
    text.close();
    bool imported = false;
    store.intake().importFiles({file}, [&] { imported = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(imported));
    ASSERT_EQ(store.errorMessage(), std::nullopt);
    ASSERT_EQ(store.sources().size(), 1u);

    std::optional<bool> made;
    // The topic is a counting question, so creating the collection also makes the count and saves
    // it, without a model.
    store.createResearch({}, u"How many times does the word marsh appear?"_qs, {store.sources()[0].id},
                         [&](bool ok) { made = ok; });
    ASSERT_TRUE(QM_PUMP_UNTIL(made.has_value()));
    ASSERT_TRUE(*made);

    const QString dossiers = ResearchRepository::shared().root() + u"/dossiers"_qs;
    const QStringList files = QDir(dossiers).entryList({u"*.json"_qs}, QDir::Files);
    // Exactly one record: the home starts without collections, and files[0] is therefore the one
    // just made.
    ASSERT_EQ(files.size(), 1);
    QFile record(dossiers + u'/' + files[0]);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const ResearchDossier saved = ResearchDossier::fromJson(json::parseObject(record.readAll()));
    ASSERT_EQ(saved.counts.size(), 1u);
    EXPECT_EQ(saved.counts[0].term, u"marsh"_qs);
    ASSERT_EQ(saved.counts[0].counts.size(), 1u);
    // "marsh" twice and "Marsh" once: the count ignores case, and the full stop after the last
    // word does not hide it.
    EXPECT_EQ(saved.counts[0].counts[0].count, 3);

    // No local model is installed: the scan fails, and says so to product health.
    store.scans().start(true);
    ASSERT_TRUE(QM_PUMP_UNTIL(!store.isBusy()));
    EXPECT_EQ(store.errorMessage(), QString::fromLatin1(ResearchModelAccess::installModelMessage));
    ASSERT_EQ(health->failures.size(), 1);
    EXPECT_EQ(health->failures[0], std::pair(FeedbackContext::research, FeedbackErrorCode::engineFailed));
}

} // namespace
} // namespace qm::test
