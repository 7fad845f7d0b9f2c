// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/output/OutputObjects.h"

#include "library/HistoryStore.h"
#include "services/output/TranscriptWriter.h"
#include "support/EventLoop.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The writer mirrors into the folder of the store it was made over, and the
// accessor the remaining callers use hands out the process's one writer, over
// the library's store.
TEST(OutputObjectsTest, TheTranscriptWriterMirrorsIntoItsStoresFolderAndTheAccessorGivesTheProcesssOne)
{
    HistoryStore::Dependencies dependencies;
    dependencies.directory = test::TemporaryHome::current().path() + QStringLiteral("/library");
    dependencies.mirrorDirectory = test::TemporaryHome::current().path() + QStringLiteral("/Mirror");
    HistoryStore store(dependencies);
    ASSERT_TRUE(QM_PUMP_UNTIL(!store.isLoading()));

    const OutputObjects objects(store);
    ASSERT_NE(objects.transcriptWriter(), nullptr);
    EXPECT_EQ(objects.transcriptWriter()->root(), dependencies.mirrorDirectory);
    EXPECT_EQ(objects.transcriptWriter(), objects.transcriptWriter());

    EXPECT_EQ(TranscriptWriter::shared(), OutputObjects::process().transcriptWriter());
    EXPECT_EQ(TranscriptWriter::shared()->root(), HistoryStore::shared().mirrorDirectory());
}

} // namespace
} // namespace qm
