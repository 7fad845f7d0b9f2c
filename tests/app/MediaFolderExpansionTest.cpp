// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view/mainwindow/MediaFolderExpansion.h"

#include "base/MainThread.h"
#include "base/WorkPool.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace qm {
namespace {

// A temporary folder tree built from relative paths.
class MediaTree {
public:
    // Names are read as UTF-8, so a test can spell a character by its bytes. The files go into a
    // fresh temporary directory that is removed together with this object.
    explicit MediaTree(std::initializer_list<const char*> files)
    {
        for (const char* file : files)
            add(QString::fromUtf8(file));
    }

    // The parent folders are made first, because opening a file for writing does not create them.
    // The file stays empty, so nothing but its name and place can mark it as media.
    void add(const QString& relative) const
    {
        const QString path = m_root.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }

    void addFolder(const QString& relative) const { QDir().mkpath(m_root.filePath(relative)); }
    // The target is used as given, so callers pass a full path; only the link's own place is taken
    // relative to the root.
    void link(const QString& target, const QString& relative) const
    {
        EXPECT_TRUE(QFile::link(target, m_root.filePath(relative)));
    }

    // An empty relative path stands for the root, which is how url() without an argument names the
    // whole tree.
    QString path(const QString& relative = {}) const
    {
        return relative.isEmpty() ? m_root.path() : m_root.filePath(relative);
    }
    QUrl url(const QString& relative = {}) const { return QUrl::fromLocalFile(path(relative)); }

    // Keeps the order of its argument, so comparing with the result checks the sorting as well as
    // the contents.
    QList<QUrl> urls(std::initializer_list<const char*> relatives) const
    {
        QList<QUrl> result;
        for (const char* relative : relatives)
            result.append(url(QString::fromUtf8(relative)));
        return result;
    }

private:
    QTemporaryDir m_root;
};

TEST(MediaFolderExpansion, KeepsMediaInAnyCaseAndSkipsHiddenEntriesAndOtherFiles)
{
    // Four of these ten files remain. Hidden names are tried at the root, inside a visible folder
    // (sub/.d.flac) and as a folder holding an ordinary media file (.cache/c.mp3); "mp3" is a bare
    // name without a suffix.
    const MediaTree tree{"A.MP3", ".hidden.wav", "notes.txt", "sub/b.m4a", ".cache/c.mp3", "sub/.d.flac",
                         "noextension", "clip.Mp4", "sub/deeper/e.opus", "mp3"};
    // A folder named like a media file must not be listed as one.
    tree.addFolder(QStringLiteral("folder.mp3"));

    EXPECT_EQ(expandMediaFolder(tree.url()),
              tree.urls({"A.MP3", "clip.Mp4", "sub/b.m4a", "sub/deeper/e.opus"}));
}

TEST(MediaFolderExpansion, NeitherListsNorFollowsSymbolicLinks)
{
    // The link's target lives in a second tree, so f.mp3 could appear in the result only by way of
    // the link.
    const MediaTree outside{"far/f.mp3"};
    const MediaTree tree{"real.wav"};
    // The alias has a media suffix and a real target, so being a link is the one reason to leave
    // it out.
    tree.link(tree.path(QStringLiteral("real.wav")), QStringLiteral("alias.wav"));
    tree.link(outside.path(QStringLiteral("far")), QStringLiteral("linked"));
    // A link back to the root would loop forever if links were followed.
    tree.link(tree.path(), QStringLiteral("loop"));

    EXPECT_EQ(expandMediaFolder(tree.url()), tree.urls({"real.wav"}));
}

TEST(MediaFolderExpansion, SortsByFullPathInCodePointOrder)
{
    // UTF-16 order would put the emoji (a surrogate pair) before U+FF21;
    // code points put it after. "." sorts before "/" and upper case before lower.
    const MediaTree tree{"b.mp3", "B.mp3", "a10.mp3", "a2.mp3", "a.mp3", "a/z.mp3",
                         "\xEF\xBC\xA1.mp3", "\xF0\x9F\x98\x80.mp3"};

    // After the shared "a", the next characters decide: "." (0x2E), "/" (0x2F), then digits from
    // 0x30, giving a.mp3, a/z.mp3, a10.mp3. Digits are compared one by one, so a10 comes before
    // a2.
    EXPECT_EQ(expandMediaFolder(tree.url()),
              tree.urls({"B.mp3", "a.mp3", "a/z.mp3", "a10.mp3", "a2.mp3", "b.mp3", "\xEF\xBC\xA1.mp3",
                         "\xF0\x9F\x98\x80.mp3"}));
}

TEST(MediaFolderExpansion, AFolderWithoutMediaOrThatCannotBeReadGivesNothing)
{
    const MediaTree tree{"notes.txt"};
    tree.addFolder(QStringLiteral("empty"));

    EXPECT_TRUE(expandMediaFolder(tree.url(QStringLiteral("empty"))).isEmpty());
    EXPECT_TRUE(expandMediaFolder(tree.url()).isEmpty());
    EXPECT_TRUE(expandMediaFolder(tree.url(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(expandMediaFolder(QUrl(QStringLiteral("https://example.com/media"))).isEmpty());
}

TEST(MediaFolderExpansion, StagingExpandsEachFolderInTheGivenOrderAndKeepsOtherItemsAsGiven)
{
    const MediaTree tree{"two/b.wav", "two/a.wav", "one/z.mp3", "loose.txt", "one/skip.txt"};
    // This file is never created; staging must still pass its URL on.
    const QUrl missing = tree.url(QStringLiteral("gone.mp3"));

    const QList<QUrl> given{tree.url(QStringLiteral("two")), tree.url(QStringLiteral("loose.txt")), missing,
                            tree.url(QStringLiteral("one"))};
    // Sorting happens within a folder, not across the list: "two" stays ahead of "one", while its
    // a.wav moves before b.wav. The text file given directly is kept, but one/skip.txt, met on a
    // walk, is filtered out.
    EXPECT_EQ(expandStagedMediaUrls(given),
              (QList<QUrl>{tree.url(QStringLiteral("two/a.wav")), tree.url(QStringLiteral("two/b.wav")),
                           tree.url(QStringLiteral("loose.txt")), missing, tree.url(QStringLiteral("one/z.mp3"))}));
}

// A drain or the application's quit stops a walk at its next entry: a walk
// already told to stop reads nothing, however much the folders hold.
TEST(MediaFolderExpansion, AStoppedWalkEndsWithoutReadingTheFolders)
{
    const MediaTree tree{"a.mp3", "sub/b.wav", "sub/deeper/c.m4a"};
    std::stop_source stop;
    stop.request_stop();

    EXPECT_TRUE(expandMediaFolder(tree.url(), stop.get_token()).isEmpty());
    // The folder adds nothing, so the single a.mp3 comes from the second item given and not from
    // the walk.
    EXPECT_EQ(expandStagedMediaUrls({tree.url(), tree.url(QStringLiteral("a.mp3"))}, stop.get_token()),
              tree.urls({"a.mp3"}))
        << "a file is staged as given; only the walks stop";
}

TEST(MediaFolderExpansion, StagingAnEmptyFolderGivesNoFiles)
{
    const MediaTree tree{};
    tree.addFolder(QStringLiteral("empty"));

    EXPECT_TRUE(expandStagedMediaUrls({tree.url(QStringLiteral("empty"))}).isEmpty());
}

TEST(MediaFolderExpansion, AsynchronousStagingWalksOffTheMainThreadAndAnswersOnIt)
{
    const MediaTree tree{"A.MP3", ".hidden.wav", "notes.txt", "sub/b.m4a"};
    WorkPool pool;
    QObject receiver;
    // The optional tells "no answer yet" from an answer with an empty list, which the wait below
    // depends on.
    std::optional<QList<QUrl>> staged;
    bool answeredOnMainThread = false;

    expandStagedMediaUrlsAsync(pool, {tree.url()}, &receiver, [&](QList<QUrl> urls) {
        answeredOnMainThread = isMainThread();
        staged = std::move(urls);
    });

    ASSERT_TRUE(QM_PUMP_UNTIL(staged.has_value()));
    EXPECT_TRUE(answeredOnMainThread);
    EXPECT_EQ(*staged, tree.urls({"A.MP3", "sub/b.m4a"}));
}

TEST(MediaFolderExpansion, AsynchronousStagingDropsTheAnswerWhenTheReceiverIsGone)
{
    const MediaTree tree{"a.mp3"};
    // One thread: the marker's job starts once the walk has ended, and its
    // answer is queued after the walk's would have been.
    WorkPool pool(1);
    auto receiver = std::make_unique<QObject>();
    QObject markerOwner;
    bool answered = false;
    bool marker = false;

    expandStagedMediaUrlsAsync(pool, {tree.url()}, receiver.get(), [&](QList<QUrl>) { answered = true; });
    // The receiver goes away before this thread runs its event loop again, so an answer queued for
    // it can no longer be delivered.
    receiver.reset();
    // The marker has an owner of its own that stays alive, so its answer still arrives and ends
    // the wait.
    pool.start(&markerOwner, [](std::stop_token) {}, [&] { marker = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(marker));
    test::drainMainThread();
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace qm
