// SPDX-License-Identifier: GPL-3.0-or-later
#include "AutomationPaneModel.h"
#include "HandedBack.h"
#include "base/WorkPool.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeSourcesControl.h"

#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qm {
namespace {

const QStringList restartPair{u"sources.stopWatchedFolder"_qs, u"sources.startWatchedFolderIfConfigured"_qs};

struct AutomationFixture {
    AutomationFixture()
    {
        context.settings = &settings;
        context.work = &work;
        context.sources = sources;
        // Counts the checks, so a test can wait for one to land.
        context.folderExists = [this](const QString& path) {
            const bool exists = QFileInfo(path).isDir();
            ++checks;
            return exists;
        };
    }
    // Applies a typed path and lets its check come back.
    void type(AutomationPaneModel& model, const QString& path)
    {
        const int before = checks;
        model.applyTypedWatchedFolder(path);
        if (!path.trimmed().isEmpty() && path.trimmed() != settings.watchedFolderPath())
            EXPECT_TRUE(QM_PUMP_UNTIL(checks > before));
        test::drainMainThread();
    }

    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings{defaults, keychain};
    std::shared_ptr<test::FakeSourcesControl> sources = std::make_shared<test::FakeSourcesControl>();
    std::atomic<int> checks = 0;
    QTemporaryDir folder;
    AutomationPaneModel::Context context;
    // Declared last: the checks, which count into this fixture, end before it goes.
    WorkPool work;
};

// An empty path disables the switch with its reason; a folder picked in the
// chooser enables it and restarts the watcher; switching it on restarts it again.
TEST(AutomationPaneModel, TheSwitchNeedsAFolderAndEveryChangeRestartsTheWatcher)
{
    AutomationFixture f;
    AutomationPaneModel model(f.context);
    EXPECT_FALSE(model.canWatch());
    EXPECT_EQ(model.watchHelp(), u"Choose a folder first"_qs);

    model.chooseWatchedFolder(QUrl::fromLocalFile(f.folder.path()));
    EXPECT_EQ(f.settings.watchedFolderPath(), f.folder.path());
    EXPECT_TRUE(model.canWatch());
    EXPECT_EQ(model.watchHelp(), u"Transcribe new audio and video files dropped into this folder"_qs);
    EXPECT_EQ(f.sources->calls(), restartPair);

    f.sources->clearCalls();
    model.setWatchEnabled(true);
    EXPECT_TRUE(f.settings.watchedFolderEnabled());
    EXPECT_EQ(f.sources->calls(), restartPair);
    f.sources->clearCalls();
    model.setWatchEnabled(true);
    EXPECT_TRUE(f.sources->calls().isEmpty()) << "an unchanged switch restarts nothing";
}

// Typing is applied only when it names an existing folder: a partial "/ho"
// restarts nothing and says why; an existing folder is stored and restarts
// the watcher once; emptying the field stops it and disables the switch,
// which stays on.
TEST(AutomationPaneModel, ATypedPathIsAppliedOnlyWhenItNamesAFolder)
{
    AutomationFixture f;
    AutomationPaneModel model(f.context);
    f.settings.setWatchedFolderEnabled(true);

    for (const QString& partial : {u"/ho"_qs, f.folder.path() + u"/missing"_qs}) {
        f.type(model, partial);
        EXPECT_TRUE(f.settings.watchedFolderPath().isEmpty()) << partial.toStdString();
        EXPECT_TRUE(f.sources->calls().isEmpty()) << partial.toStdString();
        EXPECT_EQ(model.pathProblem(), u"There is no folder at this path."_qs);
    }

    f.type(model, u"  "_qs + f.folder.path() + u" "_qs);
    EXPECT_EQ(f.settings.watchedFolderPath(), f.folder.path());
    EXPECT_TRUE(model.pathProblem().isEmpty());
    EXPECT_EQ(f.sources->calls(), restartPair);

    f.sources->clearCalls();
    f.type(model, f.folder.path());
    EXPECT_TRUE(f.sources->calls().isEmpty()) << "the same path again restarts nothing";

    f.type(model, QString());
    EXPECT_TRUE(f.settings.watchedFolderPath().isEmpty());
    EXPECT_EQ(f.sources->calls(), restartPair);
    EXPECT_FALSE(model.canWatch());
    EXPECT_TRUE(f.settings.watchedFolderEnabled());
    EXPECT_EQ(model.statusText(), u"Not watching — check the folder"_qs);
}

// A check that lands after a newer path was applied changes nothing.
TEST(AutomationPaneModel, AStaleCheckIsDropped)
{
    AutomationFixture f;
    std::atomic<bool> release = false;
    f.context.folderExists = [&](const QString&) {
        while (!release)
            std::this_thread::yield();
        return true;
    };
    AutomationPaneModel model(f.context);
    const test::HandedBack handedBack(model);
    model.applyTypedWatchedFolder(u"/slow/folder"_qs);
    model.chooseWatchedFolder(QUrl::fromLocalFile(f.folder.path()));
    release = true;
    ASSERT_TRUE(QM_PUMP_UNTIL(handedBack.count() == 1));
    test::drainMainThread();
    EXPECT_EQ(f.settings.watchedFolderPath(), f.folder.path());
}

TEST(AutomationPaneModel, TheStatusFollowsTheWatcher)
{
    const struct {
        bool watching;
        bool enabled;
        const char* text;
        QuillmarshStatusTone tone;
    } cases[] = {
        {true, true, "Watching", QuillmarshStatusTone::Success},
        {false, true, "Not watching — check the folder", QuillmarshStatusTone::Information},
        {false, false, "Off", QuillmarshStatusTone::Information},
    };
    for (const auto& c : cases) {
        AutomationFixture f;
        AutomationPaneModel model(f.context);
        f.settings.setWatchedFolderEnabled(c.enabled);
        QSignalSpy changed(&model, &AutomationPaneModel::watchedChanged);
        f.sources->publish({c.watching, u"Watching inbox"_qs});
        EXPECT_GE(changed.count(), 1);
        EXPECT_EQ(model.statusText(), QString::fromUtf8(c.text));
        EXPECT_EQ(model.statusTone(), c.tone) << c.text;
        EXPECT_EQ(model.lastActivity(), u"Watching inbox"_qs) << "the last activity stays whatever the state";
    }

    // Without the tracked sources nothing ever watches.
    AutomationFixture f;
    f.context.sources = nullptr;
    AutomationPaneModel model(f.context);
    model.chooseWatchedFolder(QUrl::fromLocalFile(f.folder.path()));
    model.setWatchEnabled(true);
    EXPECT_EQ(model.statusText(), u"Not watching — check the folder"_qs);
    EXPECT_TRUE(model.lastActivity().isEmpty());
}

// The limit takes any whole number, 0 and below included; other text is
// refused and the stored limit stays. A chosen export folder is stored, a
// cancelled chooser (no location) changes nothing.
TEST(AutomationPaneModel, TheCommentLimitAndTheExportFolder)
{
    AutomationFixture f;
    AutomationPaneModel model(f.context);
    EXPECT_EQ(model.commentsCapText(), QLocale().toString(1000));
    for (const auto& [text, stored] : {std::pair{u"0"_qs, qint64(0)}, {u"-5"_qs, qint64(-5)}, {u" 250 "_qs, qint64(250)}}) {
        EXPECT_TRUE(model.setCommentsCapText(text));
        EXPECT_EQ(f.settings.commentsCap(), stored);
    }
    EXPECT_FALSE(model.setCommentsCapText(u"many"_qs));
    EXPECT_FALSE(model.setCommentsCapText(u"2.5"_qs));
    EXPECT_EQ(f.settings.commentsCap(), 250);

    model.chooseExportFolder(QUrl());
    EXPECT_TRUE(f.settings.autoExportFolderPath().isEmpty());
    model.chooseExportFolder(QUrl::fromLocalFile(f.folder.path()));
    EXPECT_EQ(f.settings.autoExportFolderPath(), f.folder.path());
    model.chooseWatchedFolder(QUrl());
    EXPECT_TRUE(f.settings.watchedFolderPath().isEmpty());
    EXPECT_TRUE(f.sources->calls().isEmpty());
}

} // namespace
} // namespace qm
