// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "core/Localization.h"
#include "library/HistoryStore.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaults.h"
#include "services/FakeChannelBatchController.h"
#include "services/view/transcribe/ActivityCenterEnvironment.h"
#include "services/view/transcribe/ChannelBatchCardModel.h"
#include "services/view/transcribe/LinkDownloadCardModel.h"
#include "services/view/transcribe/ListenCardModel.h"
#include "services/view/transcribe/TranslationJobCardModel.h"
#include "services/view/transcribe/VideoDownloadCardModel.h"
#include "support/WiringFault.h"
#include "support/fakes/FakeListeningControl.h"

#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qm {
namespace {

using Kind = BatchItemState::Kind;
using test::FakeChannelBatchController;
using test::FakeListeningControl;

// A status line that names the speech engine and a model file.
const QString technicalNote = QStringLiteral("Loading whisper ggml-large-v3.bin");

// Holds the fakes that the cards read. Tests change the fakes directly, either before a card is
// built, to check its first state, or afterwards together with a signal, to check that it follows.
struct ActivityCardsTest : ::testing::Test {
    InMemoryUserDefaults defaults;
    FakeChannelBatchController batch;
    HistoryStore history;
    std::shared_ptr<FakeListeningControl> listening = std::make_shared<FakeListeningControl>();

    // Each call builds a new environment over the same fakes, so several cards made in one test
    // see the same state. Entries not set here keep their defaults. The pointers lead to fixture
    // members, which outlive the cards made in the test bodies.
    ActivityCenterEnvironment environment()
    {
        ActivityCenterEnvironment env;
        env.defaults = &defaults;
        env.channelBatch = &batch;
        env.history = &history;
        env.listening = listening;
        return env;
    }
};

// Each row gets a new random id, so tests can reuse titles such as "a" freely.
BatchQueueItem video(const QString& title, Kind kind)
{
    return {QUuid::createUuid(), title, BatchItemState::of(kind), std::nullopt};
}

// The user defaults come from the activity section; a card made without them
// names what is missing instead of reading the process-wide settings.
TEST_F(ActivityCardsTest, ACardMadeWithoutTheUserDefaultsNamesThem)
{
    ActivityCenterEnvironment withoutDefaults = environment();
    // Only this one entry is taken out of an otherwise filled environment, so the fault named
    // below can't come from another entry set by the fixture.
    withoutDefaults.defaults = nullptr;
    // The constructors are wrapped in functions because building the card is itself the step that
    // must report the fault. wiringFaultOf() runs each one and hands back the text.
    const struct {
        const char* card;
        std::function<void()> make;
    } cases[] = {
        {"ListenCardModel", [&] { ListenCardModel card(withoutDefaults); }},
        {"ChannelBatchCardModel", [&] { ChannelBatchCardModel card(withoutDefaults); }},
        {"TranslationJobCardModel", [&] { TranslationJobCardModel card(withoutDefaults); }},
        {"LinkDownloadCardModel", [&] { LinkDownloadCardModel card(withoutDefaults); }},
        {"VideoDownloadCardModel", [&] { VideoDownloadCardModel card(withoutDefaults); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        // The full text is compared, for example "ListenCardModel was made without its defaults",
        // so a card that names another card or another entry fails.
        EXPECT_EQ(test::wiringFaultOf(c.make), std::string(c.card) + " was made without its defaults");
    }
}

TEST_F(ActivityCardsTest, TheListenCardShowsTheSourceAndTheStatusWithTechnicalDetailHidden)
{
    // The first fields are what the controller and the settings supply, the last two are what the
    // card must show.
    struct Case {
        const char* name;
        QString source;
        QString status;
        bool showModelNames;
        QString sourceText;
        QString statusText;
    };
    // The "· " separator comes with a source and is left out when there is none. A technical
    // status is replaced by "Listening…" while model names are hidden and passes unchanged once
    // they are shown; a plain status is never replaced.
    const Case cases[] = {
        {"no source, no status", {}, {}, false, {}, {}},
        {"plain status", QStringLiteral("Safari"), QStringLiteral("Listening…"), false, QStringLiteral("· Safari"),
         QStringLiteral("Listening…")},
        {"technical status hidden", QStringLiteral("Zoom"), technicalNote, false, QStringLiteral("· Zoom"),
         QStringLiteral("Listening…")},
        {"technical status shown on request", {}, technicalNote, true, {}, technicalNote},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listening->source = c.source;
        listening->statusLine = c.status;
        // Written in each round, also when false, because the rounds share one set of defaults.
        defaults.setBoolean(SettingsKeys::showModelNames.name(), c.showModelNames);
        ListenCardModel card(environment());
        EXPECT_EQ(card.sourceText(), c.sourceText);
        EXPECT_EQ(card.statusText(), c.statusText);
    }
}

TEST_F(ActivityCardsTest, TheListenCardFollowsTheControllerAndStopNeverToggles)
{
    ListenCardModel card(environment());
    EXPECT_FALSE(card.shown());
    QSignalSpy changed(&card, &ListenCardModel::changed);
    listening->listening = true;
    // Setting the field alone notifies nobody; the test emits the signal itself. The card answers
    // within the emit, so the checks follow at once, and one change must give exactly one signal.
    emit listening->changed();
    EXPECT_TRUE(card.shown());
    EXPECT_EQ(changed.count(), 1);

    // A toggle on a session that already ended would start a new one.
    card.stop();
    // Comparing the whole list also catches an extra call, such as a toggle beside the stop.
    EXPECT_EQ(listening->calls(), QStringList{QStringLiteral("listening.stop")});
}

TEST_F(ActivityCardsTest, TheListenCardRedrawsWhenModelNamesAreSwitched)
{
    listening->statusLine = technicalNote;
    ListenCardModel card(environment());
    QSignalSpy changed(&card, &ListenCardModel::changed);
    defaults.setBoolean(SettingsKeys::showModelNames.name(), true);
    // The settings change reaches the card through the event loop. wait() needs a signal that
    // arrives after it is called, so it would time out if the card had already signalled during
    // the write.
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_EQ(card.statusText(), technicalNote);
}

TEST_F(ActivityCardsTest, TheBatchCardShowsItsChannelCounterAndBar)
{
    struct Case {
        const char* name;
        QString channel;
        int processed;
        int total;
        QString channelText;
        QString counter;
        double fraction;
    };
    // 3 of 12 gives 0.25 and 10 of 10 gives 1.0. A total of 0 means that the size is unknown: the
    // counter stays empty and the fraction is 0.0 instead of a division by zero.
    const Case cases[] = {
        {"listing unknown", {}, 0, 0, {}, {}, 0.0},
        {"a quarter done", QStringLiteral("Lex Fridman"), 3, 12, QStringLiteral("· Lex Fridman"),
         QStringLiteral("3/12"), 0.25},
        {"unnamed, all done", {}, 10, 10, {}, QStringLiteral("10/10"), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        batch.channel = c.channel;
        batch.processed = c.processed;
        batch.total = c.total;
        ChannelBatchCardModel card(environment());
        EXPECT_EQ(card.channelText(), c.channelText);
        EXPECT_EQ(card.counterText(), c.counter);
        EXPECT_DOUBLE_EQ(card.fraction(), c.fraction);
    }
}

TEST_F(ActivityCardsTest, TheBatchCardsToneAndActionsFollowTheBatchsState)
{
    struct Case {
        const char* name;
        bool running;
        QList<BatchQueueItem> queue;
        bool shown;
        bool warning;
        bool retry;
    };
    // The card shows while the batch runs, even with an empty queue, and afterwards as long as
    // rows remain. One failed row is enough for the warning. Retry needs both a failed row and a
    // batch that is no longer running.
    const Case cases[] = {
        {"nothing ever ran", false, {}, false, false, false},
        {"starting, queue not built yet", true, {}, true, false, false},
        {"running", true, {video("a", Kind::done), video("b", Kind::queued)}, true, false, false},
        // A failure turns the card at once, but Stop stays the only action.
        {"running with a failure", true, {video("a", Kind::failed), video("b", Kind::queued)}, true, true, false},
        {"finished cleanly", false, {video("a", Kind::done)}, true, false, false},
        {"finished with a failure", false, {video("a", Kind::done), video("b", Kind::failed)}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        batch.running = c.running;
        batch.items = c.queue;
        ChannelBatchCardModel card(environment());
        EXPECT_EQ(card.shown(), c.shown);
        EXPECT_EQ(card.isWarning(), c.warning);
        EXPECT_EQ(card.isRunning(), c.running);
        EXPECT_EQ(card.showsRetry(), c.retry);
    }
}

TEST_F(ActivityCardsTest, TheBatchCardHidesATechnicalNoteUnlessModelNamesAreShown)
{
    batch.running = true;
    batch.noteText = technicalNote;
    ChannelBatchCardModel card(environment());
    // The text is worked out when it is asked for, so each change of the note or the setting shows
    // in the next call without waiting for a signal. "Stopping…" names no model and therefore
    // passes even while names are hidden.
    EXPECT_EQ(card.noteText(), QStringLiteral("Processing locally…"));
    defaults.setBoolean(SettingsKeys::showModelNames.name(), true);
    EXPECT_EQ(card.noteText(), technicalNote);
    batch.noteText = QStringLiteral("Stopping…");
    defaults.setBoolean(SettingsKeys::showModelNames.name(), false);
    EXPECT_EQ(card.noteText(), QStringLiteral("Stopping…"));
}

TEST_F(ActivityCardsTest, TheBatchCardsActionsReachTheController)
{
    // A failed row alone does not make a retry possible; the channel's listing is needed as well.
    batch.items = {video("a", Kind::failed)};
    ChannelBatchCardModel card(environment());
    QSignalSpy changed(&card, &ChannelBatchCardModel::changed);

    // Without a stored listing there is nothing to run again.
    card.retryFailed();
    EXPECT_TRUE(batch.calls.isEmpty());

    // update() changes the fake and announces it. How many signals that makes is left open, at
    // least one is required.
    batch.update([](FakeChannelBatchController& b) {
        b.listing = MediaDownloader::ChannelMetadata{QStringLiteral("Lex Fridman"), {}};
    });
    EXPECT_GE(changed.count(), 1);
    card.retryFailed();
    card.openInLibrary();
    card.remove();
    // The list fixes the order and the mapping: the retry starts the stored channel by its title,
    // and removing the card clears the batch. openInLibrary() passes the call on although this
    // test sets no folder.
    EXPECT_EQ(batch.calls, (QStringList{QStringLiteral("start Lex Fridman"), QStringLiteral("openLibraryFolder"),
                                        QStringLiteral("clear")}));

    // A running batch is never started twice.
    batch.calls.clear();
    // The failed row and the listing are still in place, so the running flag alone must hold the
    // retry back. Stop still gets through.
    batch.update([](FakeChannelBatchController& b) { b.running = true; });
    card.retryFailed();
    card.stop();
    EXPECT_EQ(batch.calls, QStringList{QStringLiteral("stop")});
}

TEST_F(ActivityCardsTest, OpenInLibraryIsOffUntilTheBatchHasATranscriptThere)
{
    // A finished video does not enable the button by itself. What counts is the batch's library
    // folder, which is set further down, and the help text changes with it.
    batch.items = {video("a", Kind::done)};
    ChannelBatchCardModel card(environment());
    EXPECT_FALSE(card.canOpenLibrary());
    EXPECT_EQ(card.openLibraryHelp(), QStringLiteral("No transcript from this batch is in the Library yet"));

    batch.update([](FakeChannelBatchController& b) { b.folder = QUuid::createUuid(); });
    EXPECT_TRUE(card.canOpenLibrary());
    EXPECT_EQ(card.openLibraryHelp(), QStringLiteral("Show this batch's transcripts in the Library"));
}

TEST_F(ActivityCardsTest, TheCardsTextsFollowTheInterfaceLanguage)
{
    listening->source = QStringLiteral("Zoom");
    ListenCardModel listen(environment());
    ChannelBatchCardModel batchCard(environment());
    QSignalSpy listenTexts(&listen, &ListenCardModel::textsChanged);
    QSignalSpy batchTexts(&batchCard, &ChannelBatchCardModel::textsChanged);
    // The interface language is read from the process-wide defaults, so it is written there and
    // not into the fixture's in-memory ones.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    // The signal may come during the write or later. The second spy may also have received its
    // signal while the first one was waiting, and a bare wait() would then miss it, so the count
    // is checked first.
    EXPECT_TRUE(listenTexts.count() > 0 || listenTexts.wait(1000));
    EXPECT_TRUE(batchTexts.count() > 0 || batchTexts.wait(1000));
    EXPECT_EQ(localized(QStringLiteral("LISTEN MODE")), QStringLiteral("РЕЖИМ ПРОСЛУШИВАНИЯ"));
    EXPECT_EQ(localized(QStringLiteral("CHANNEL BATCH")), QStringLiteral("ПАКЕТ КАНАЛА"));
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("es"));
    EXPECT_EQ(localized(QStringLiteral("Remove the finished batch from Activity (transcripts stay in the Library)")),
              QStringLiteral("Quitar el lote terminado de Actividad (las transcripciones se quedan en la biblioteca)"));
}

} // namespace
} // namespace qm
