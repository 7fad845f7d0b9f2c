// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/MirrorTranscriptFileReveal.h"
#include "services/output/TranscriptWriter.h"
#include "support/fakes/FakeFileManager.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks that the reveal finds and shows the file the transcript writer made for an item. Both
// work through one shared writer, and a fake file manager records the reveal, so the recorded path
// can be compared with the one write() returned. The items built here carry 120 words each and
// differ only in their source name.
HistoryItem longItem(const QString& name)
{
    HistoryItem item;
    item.sourceName = name;
    item.sourceType = HistorySource::file;
    QStringList words;
    for (int i = 0; i < 120; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    item.text = words.join(u' ');
    return item;
}

TEST(MirrorTranscriptFileRevealTest, FindsAndShowsTheReadableFileTheWriterKeeps)
{
    QTemporaryDir root;
    FakeFileManager files;
    auto writer = std::make_shared<TranscriptWriter>(
        TranscriptWriter::Dependencies{.root = root.path(), .now = {}, .fileManager = &files});
    MirrorTranscriptFileReveal reveal(writer);

    const HistoryItem kept = longItem(QStringLiteral("interview.m4a"));
    const std::optional<QString> written = writer->write(kept);
    ASSERT_TRUE(written.has_value());
    // Never written, so an item just as long must still be reported as having no file.
    const HistoryItem other = longItem(QStringLiteral("other.m4a"));

    EXPECT_TRUE(reveal.hasReadableFile(kept));
    EXPECT_FALSE(reveal.hasReadableFile(other));
    reveal.reveal(kept);
    EXPECT_EQ(files.calls(), QStringList{QStringLiteral("reveal ") + *written});
}

} // namespace
} // namespace qm
