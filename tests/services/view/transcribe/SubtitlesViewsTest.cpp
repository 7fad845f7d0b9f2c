// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeSubtitlesPaneWindow.h"
#include "TimedRecording.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "library/HistoryStore.h"
#include "platform/UserDefaults.h"
#include "services/FakeChannelBatchController.h"
#include "services/view/transcribe/ActivityCenterEnvironment.h"
#include "services/view/transcribe/ChannelBatchCardModel.h"
#include "services/view/transcribe/ListenCardModel.h"
#include "services/view/transcribe/SubscribedChannelsModel.h"
#include "services/view/transcribe/SubtitlesPaneModel.h"
#include "services/view/transcribe/TranscribeViewModule.h"
#include "support/EventLoop.h"
#include "support/ViewOnBackdrop.h"
#include "support/fakes/FakeListeningControl.h"
#include "support/fakes/FakeTranslationJobControl.h"
#include "support/fakes/FakeWindowRoles.h"

#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

using Kind = BatchItemState::Kind;
using test::FakeChannelBatchController;

using test::keepPicture;

struct LookAndLanguage {
    const char* theme;
    const char* language;
};

class SubtitlesViewsTest : public ::testing::TestWithParam<LookAndLanguage> {
protected:
    QString suffix() const
    {
        return QLatin1Char('-') + QString::fromLatin1(GetParam().theme) + QLatin1Char('-') +
               QString::fromLatin1(GetParam().language);
    }
    void prepare(test::ViewHarness& harness)
    {
        TranscribeViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), QString::fromLatin1(GetParam().theme));
        // Texts are looked up in the process-wide defaults.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(GetParam().language));
    }
    // Loads one view over its model, draws it and checks it loaded silently.
    template <typename Model>
    QQuickItem* show(test::ViewHarness& harness, const char* type, const char* modelType, Model* model,
                     const QString& picture, int width = 760, int height = 260)
    {
        const QByteArray source = test::viewOnBackdrop(type, modelType, {width, height}, 20,
                                                       {u"Quillmarsh.Services"_qs, u"Quillmarsh.Transcribe"_qs});
        QQuickItem* root = harness.loadSource(source,
                                              {{QStringLiteral("viewModel"), QVariant::fromValue(model)}});
        if (!root)
            return nullptr;
        harness.settle();
        keepPicture(harness.grab(), picture + suffix());
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty()) << picture.toStdString();
        return root->findChild<QQuickItem*>(QStringLiteral("view"));
    }
};

bool visibleNamed(QQuickItem* root, const char* name)
{
    auto* item = root->findChild<QQuickItem*>(QString::fromLatin1(name));
    return item && item->isVisible();
}

TEST_P(SubtitlesViewsTest, TheListenCardLoads)
{
    auto listening = std::make_shared<test::FakeListeningControl>();
    listening->listening = true;
    listening->source = QStringLiteral("Firefox");
    listening->statusLine = QStringLiteral("Listening…");
    InMemoryUserDefaults defaults;
    ActivityCenterEnvironment env;
    env.listening = listening;
    env.defaults = &defaults;
    ListenCardModel model(env);
    test::ViewHarness harness;
    prepare(harness);
    QQuickItem* view = show(harness, "ListenCard", "ListenCardModel", &model, QStringLiteral("listen-card"), 760, 110);
    ASSERT_NE(view, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(view->isVisible());
}

TEST_P(SubtitlesViewsTest, TheChannelBatchCardDrawsEachState)
{
    struct Case {
        const char* name;
        bool running;
        Kind second;
        bool stop;
        bool retry;
    };
    const Case cases[] = {
        {"running", true, Kind::transcribing, true, false},
        {"failed", false, Kind::failed, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeChannelBatchController batch;
        batch.running = c.running;
        batch.channel = QStringLiteral("Physics lectures");
        batch.total = 12;
        batch.processed = 3;
        batch.noteText = c.running ? QStringLiteral("Transcribing 4/12: Lecture 4") : QString();
        batch.items = {{QUuid::createUuid(), QStringLiteral("Lecture 1"), BatchItemState::of(Kind::done), {}},
                       {QUuid::createUuid(), QStringLiteral("Lecture 2"), BatchItemState::of(c.second),
                        QStringLiteral("HTTP Error 403")},
                       {QUuid::createUuid(), QStringLiteral("Lecture 3"), BatchItemState::of(Kind::queued), {}}};
        HistoryStore history;
        InMemoryUserDefaults defaults;
        ActivityCenterEnvironment env;
        env.channelBatch = &batch;
        env.history = &history;
        env.defaults = &defaults;
        ChannelBatchCardModel model(env);
        test::ViewHarness harness;
        prepare(harness);
        QQuickItem* view = show(harness, "ChannelBatchCard", "ChannelBatchCardModel", &model,
                                QStringLiteral("channel-batch-card-") + QString::fromLatin1(c.name), 760, 300);
        ASSERT_NE(view, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(visibleNamed(view, "stopButton"), c.stop);
        EXPECT_EQ(visibleNamed(view, "retryButton"), c.retry);
        EXPECT_EQ(visibleNamed(view, "removeButton"), !c.running);
    }
}

TEST_P(SubtitlesViewsTest, TheSubscribedChannelsSectionDrawsItsStates)
{
    struct Case {
        const char* name;
        bool withRows;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"empty", false, std::nullopt},
        {"rows-checking-error", true, QStringLiteral("A batch is already running")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = std::make_shared<test::FakeChannelSubscriptionsControl>();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (c.withRows) {
            store->subs = {{QUuid::createUuid(), QStringLiteral("Physics lectures"), QUrl(QStringLiteral("https://example.org/a")),
                            now.addSecs(-300)},
                           {QUuid::createUuid(), QStringLiteral("Weekly podcast"), QUrl(QStringLiteral("https://example.org/b")),
                            std::nullopt}};
            store->checking = true;
        }
        store->error = c.error;
        FakeChannelBatchController batch;
        SubscribedChannelsModel model(store, batch, [now] { return now; });
        test::ViewHarness harness;
        prepare(harness);
        QQuickItem* view = show(harness, "SubscribedChannelsSection", "SubscribedChannelsModel", &model,
                                QStringLiteral("subscribed-channels-") + QString::fromLatin1(c.name), 760, 240);
        ASSERT_NE(view, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(visibleNamed(view, "emptyText"), !c.withRows);
        EXPECT_EQ(visibleNamed(view, "header"), c.withRows);
        EXPECT_EQ(visibleNamed(view, "errorBanner"), c.withRows);
        EXPECT_EQ(visibleNamed(view, "spinner"), c.withRows);
    }
}

TEST_P(SubtitlesViewsTest, TheSubtitlesPaneDrawsPickerEditorAndConfirmation)
{
    QTemporaryDir folder;
    HistoryStore history{
        HistoryStore::Dependencies{.directory = folder.filePath("library"), .mirrorDirectory = folder.filePath("mirror")}};
    ASSERT_TRUE(QM_PUMP_UNTIL(!history.isLoading()));
    test::FakeSubtitlesPaneWindow window;
    auto translation = std::make_shared<test::FakeTranslationJobControl>();
    SubtitlesPaneModel model(window, history, translation);
    test::ViewHarness harness;
    prepare(harness);
    QQuickItem* view = show(harness, "SubtitlesPane", "SubtitlesPaneModel", &model, QStringLiteral("subtitles-empty"),
                            900, 760);
    ASSERT_NE(view, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    view->setHeight(720);
    EXPECT_TRUE(visibleNamed(view, "emptyState"));
    EXPECT_TRUE(visibleNamed(view, "hint"));

    const HistoryItem talk =
        test::timedRecording(QStringLiteral("Team meeting.m4a"), 42, QStringLiteral("en"), QStringLiteral("/tmp/a.m4a"));
    history.insertAtFront(test::timedRecording(QStringLiteral("Interview.mp3"), 7));
    history.insertAtFront(talk);
    harness.settle();
    keepPicture(harness.grab(), QStringLiteral("subtitles-picker") + suffix());
    EXPECT_FALSE(visibleNamed(view, "emptyState"));
    EXPECT_TRUE(visibleNamed(view, "hint"));

    window.setSubtitleDeleteTarget(talk);
    harness.settle();
    keepPicture(harness.grab(), QStringLiteral("subtitles-delete") + suffix());
    auto* confirmation = view->findChild<QObject*>(QStringLiteral("deleteConfirmation"));
    ASSERT_NE(confirmation, nullptr);
    EXPECT_TRUE(confirmation->property("visible").toBool());
    model.cancelDelete();
    harness.settle();
    EXPECT_FALSE(confirmation->property("visible").toBool());

    window.setSubtitleItemID(talk.id);
    harness.settle();
    keepPicture(harness.grab(), QStringLiteral("subtitles-editor") + suffix());
    EXPECT_TRUE(visibleNamed(view, "editorHeader"));
    EXPECT_TRUE(visibleNamed(view, "editorSlot"));
    EXPECT_FALSE(visibleNamed(view, "hint"));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, SubtitlesViewsTest,
                         ::testing::Values(LookAndLanguage{"dark", "en"}, LookAndLanguage{"light", "en"},
                                           LookAndLanguage{"dark", "ru"}, LookAndLanguage{"light", "ru"},
                                           LookAndLanguage{"dark", "es"}, LookAndLanguage{"light", "es"}),
                         [](const ::testing::TestParamInfo<LookAndLanguage>& info) {
                             return std::string(info.param.theme) + "_" + info.param.language;
                         });

} // namespace
} // namespace qm
