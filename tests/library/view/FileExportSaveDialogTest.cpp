// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/FileExportSaveDialog.h"
#include "library/view/DetailEnvironment.h"
#include "library/view/HistoryDetailViewModel.h"
#include "library/view/TranscriptActionsModel.h"
#include "platform/StandardFolders.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the dialog that asks where an export is saved, alone and behind the export action. A
// request goes in through ask and is announced by openRequested; accept, reject or a newer request
// then answers it through the callback. The callback gets a local path or nothing, and once for
// each request.
TEST(FileExportSaveDialogTest, EachRequestIsAnsweredOnceWithALocalPathOrNothing)
{
    FileExportSaveDialog dialog;
    QSignalSpy opened(&dialog, &FileExportSaveDialog::openRequested);
    // Collects the answers in order as "name=path", with "-" for no path, so a second answer to
    // the same request would show up as an extra entry.
    QStringList answers;
    const auto ask = [&](const QString& name) {
        dialog.ask({name, {QStringLiteral("TXT (*.txt)")}},
                   [&, name](std::optional<QString> path) { answers.append(name + u'=' + path.value_or(u"-"_qs)); });
    };

    ask(QStringLiteral("a.txt"));
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(dialog.proposedName(), QStringLiteral("a.txt"));
    // A new request cancels the open one.
    ask(QStringLiteral("b.txt"));
    dialog.accept(QUrl::fromLocalFile(QStringLiteral("/exports/b.txt")));
    // Answers after the first do nothing.
    dialog.accept(QUrl::fromLocalFile(QStringLiteral("/exports/again.txt")));
    ask(QStringLiteral("c.txt"));
    // An address that isn't a local file has no path to write to, so the request is answered with
    // nothing.
    dialog.accept(QUrl(QStringLiteral("https://example.org/c.txt")));
    ask(QStringLiteral("d.txt"));
    dialog.reject();

    EXPECT_EQ(answers, (QStringList{u"a.txt=-"_qs, u"b.txt=/exports/b.txt"_qs, u"c.txt=-"_qs, u"d.txt=-"_qs}));
}

TEST(FileExportSaveDialogTest, WithoutAGivenDialogTheBarAsksItsOwnAndWritesTheChoice)
{
    // The detail's environment keeps a pointer to this clock, so the clock is declared first and
    // outlives the detail.
    ManualClock findClock;
    HistoryDetailViewModel detail{test::detailEnvironment(findClock)};
    HistoryItem item;
    item.sourceName = QStringLiteral("talk.mp3");
    item.text = QStringLiteral("Hello there.");
    detail.setItem(item);
    // This environment names no dialog, so the model uses one of its own, reached through
    // fileDialog().
    TranscriptActionsModel actions(detail, HistoryDetailEnvironment{});
    QSignalSpy opened(actions.fileDialog(), &FileExportSaveDialog::openRequested);

    actions.exportAs(0);
    ASSERT_EQ(opened.count(), 1);
    // The format's suffix is added to the full source name; ".mp3" is not replaced.
    EXPECT_EQ(actions.fileDialog()->proposedName(), QStringLiteral("talk.mp3.txt"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chosen name.txt"));
    actions.fileDialog()->accept(QUrl::fromLocalFile(path));
    // The file is complete only when the export has ended, so the event loop runs until then and
    // the file is read afterwards.
    ASSERT_TRUE(QM_PUMP_UNTIL(!actions.isExporting()));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("Hello there."));
}

// The dialog starts in a folder that exists: Documents when the user has one,
// the home folder otherwise (a fresh home has no Documents folder).
TEST(FileExportSaveDialogTest, TheProposedFileLiesInAFolderThatExists)
{
    FileExportSaveDialog dialog;
    dialog.ask({QStringLiteral("a.txt"), {}}, [](std::optional<QString>) {});
    const QString documents = StandardFolders::documents();
    // The first expectation holds only while the home has no Documents folder, so the test stops
    // here if there is one.
    ASSERT_FALSE(QFileInfo::exists(documents));
    EXPECT_EQ(dialog.proposedFile(), QUrl::fromLocalFile(QDir::home().filePath(u"a.txt"_qs)));

    ASSERT_TRUE(QDir().mkpath(documents));
    // The request is still the same one: the folder is looked up when proposedFile is read, not
    // when ask is called.
    EXPECT_EQ(dialog.proposedFile(), QUrl::fromLocalFile(QDir(documents).filePath(u"a.txt"_qs)));
}

} // namespace
} // namespace qm
