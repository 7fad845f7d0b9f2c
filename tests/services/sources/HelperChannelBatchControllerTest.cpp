// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/HelperChannelBatchController.h"

#include "core/MenuBarNotifications.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryStore.h"
#include "platform/InMemoryNotificationCenter.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaults.h"
#include "services/media/DownloadError.h"
#include "services/media/UserMessageError.h"
#include "services/sources/ChannelBatchTranscription.h"
#include "services/view/BatchQueueListModel.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/Gate.h"
#include "support/WiringFault.h"
#include "support/fakes/FakeProductHealthControl.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qm {
namespace {

using Kind = BatchItemState::Kind;
using Video = MediaDownloader::ChannelVideo;

// Transcribes by title: a title in `failing` produces nothing (of the cause
// `causes` gives it, if any), anything else is saved. Every call is kept.
class FakeBatchTranscription final : public ChannelBatchTranscription {
public:
    // What one call asked for. The link is empty both when no metadata came and when the metadata
    // has no page link.
    struct Call {
        QString title;
        QUuid folderID;
        QString folderName;
        std::optional<QString> link;
    };

    bool transcribeMedia(const QString&, const QString& title, const QUuid& folderID, const QString& folderName,
                         const std::optional<VideoMetadata>& metadata) override
    {
        // Waits before taking the lock. A call held at the gate while owning the mutex would block
        // calls() and the other locked readers on the test's thread.
        gate.pass();
        std::lock_guard lock(m_mutex);
        m_calls.append({title, folderID, folderName, metadata ? metadata->webpageURL : std::nullopt});
        // Tests fill `failing` and `causes` before they start a run, because those writes take no
        // lock.
        const bool fails = failing.contains(title);
        m_failed = fails;
        // Each call overwrites the outcome, so a success clears the failure and cause of the title
        // before it. A title listed only in `causes` still succeeds and keeps no cause.
        m_cause = fails && causes.contains(title) ? std::optional(causes.value(title)) : std::nullopt;
        return !fails;
    }
    bool isBusy() const override { return false; }
    // The sentence is the same for every failure; only the cause varies with the latest call.
    // Tests can therefore tell whether the controller shows the cause's text or this one.
    CausedFailure progressFailure() const override
    {
        std::lock_guard lock(m_mutex);
        return {QStringLiteral("The engine gave up"), m_cause};
    }
    bool lastJobFailed() const override
    {
        std::lock_guard lock(m_mutex);
        return m_failed;
    }
    void setLastJobFailed(bool failed) override
    {
        std::lock_guard lock(m_mutex);
        m_failed = failed;
    }
    QList<Call> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    QStringList titles() const
    {
        QStringList out;
        // calls() hands back a copy and releases the lock before the loop starts, so the walk over
        // it can't clash with a transcription adding a call.
        for (const Call& call : calls())
            out << call.title;
        return out;
    }

    QStringList failing;
    QHash<QString, FailureCause> causes;
    // Where a transcription waits until the test lets it finish.
    test::Gate gate{test::Gate::State::open};

private:
    // Mutable because the const readers lock it too.
    mutable std::mutex m_mutex;
    QList<Call> m_calls;
    bool m_failed = false;
    std::optional<FailureCause> m_cause;
};

// Comments made up from the title and link. The text carries the title exactly as listed, so a
// test can tell it apart from the cleaned title used in the file name.
class FakeComments final : public CommentsDownloader {
public:
    bool isAvailable() const override { return true; }
    FetchResult fetch(const QUrl& link, const QString& title, qint64, const ChildProcessRunner::StartCallback&) override
    {
        if (fails)
            throw CommentsError(QStringLiteral("No comments available"));
        return {QStringLiteral("Comments — ") + title + u'\n' + link.toString(), 1, std::nullopt};
    }
    bool fails = false;
};

// Holds one batch controller over a temporary home, a real history store and fakes for the rest.
// The controller is built at the first controller() call, so a test can set up files, settings and
// fakes beforehand.
class HelperChannelBatchControllerTest : public ::testing::Test {
protected:
    HelperChannelBatchControllerTest()
    {
        // Texts are looked up in the process-wide defaults' language.
        UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
        // Written before any controller exists; a test that needs another value changes it in
        // m_defaults later.
        SettingsKeys::onboardingDone.write(m_defaults, true);
        SettingsKeys::downloadComments.write(m_defaults, true);
        SettingsKeys::commentsCap.write(m_defaults, 1000);
        HistoryStore::Dependencies store;
        store.directory = m_home.filePath(QStringLiteral("history"));
        // The store's mirror folder is the same root the controller gets as its transcripts' root,
        // so files put there with writeFile() lie where the batch looks for them.
        store.mirrorDirectory = root();
        store.indexFile = QStringLiteral("-");
        m_history = std::make_unique<HistoryStore>(store);
        // Lets the initial load end first, so that items a test inserts don't meet a load still in
        // progress.
        m_history->waitForFirstLoad();
    }

    ~HelperChannelBatchControllerTest() override
    {
        // A check that fails early can leave the download gate closed. Opening it lets a held
        // download go on, then the controller goes while the fakes its callbacks reach through
        // `this` still exist, and last the calls left for the main thread are run.
        m_downloadGate.open();
        m_controller.reset();
        test::drainMainThread();
    }

    // Gives the existing controller or builds one. After m_controller.reset() the next call builds
    // a new one over the same history, settings and fakes; the recorded notes, states and links
    // are not cleared with it.
    HelperChannelBatchController& controller()
    {
        if (m_controller)
            return *m_controller;
        HelperChannelBatchController::Dependencies deps;
        // Stands in for the media helper, in a fixed order: record the link, report the progress
        // lines, wait at the gate, then fail or succeed. A link thus counts as downloaded even
        // when its download fails or is stopped.
        deps.download = [this](const QUrl& url, std::stop_token token, const ChildProcessRunner::StartCallback&,
                               const MediaDownloader::ProgressCallback& progress) {
            {
                // Locked only for the append. Holding the mutex on to the gate would block
                // downloaded() while a test has the download waiting.
                std::lock_guard lock(m_mutex);
                m_downloaded << url.toString();
            }
            for (const QString& line : m_progressLines)
                progress(line);
            // The token lets a stopped batch leave the gate while it is still closed;
            // StopDuringADownloadEndsTheBatchThere relies on that.
            m_downloadGate.pass(token);
            if (m_downloadThrows)
                m_downloadThrows(url);
            if (url.path().contains(QStringLiteral("nodownload")))
                throw MediaDownloader::DownloadError(QStringLiteral("HTTP 404"));
            MediaDownloader::DownloadResult result;
            result.audioFile = m_home.filePath(url.path().section(u'/', -1) + QStringLiteral(".m4a"));
            // The metadata has no page link. A link that reaches the transcription was therefore
            // filled in by the controller from the listing.
            result.metadata = VideoMetadata{};
            return result;
        };
        deps.comments = m_comments;
        // Only notes the file name. The lock is there because downloads and removals need not run
        // on the test's thread.
        deps.removeMedia = [this](const QString& path) {
            std::lock_guard lock(m_mutex);
            m_removed << QFileInfo(path).fileName();
        };
        deps.sweepTemporaryFiles = [](double) { return 0; };
        deps.history = m_history.get();
        deps.historyRoot = [this] { return root(); };
        deps.navigation = &m_navigation;
        deps.notifications = &m_notifications;
        deps.defaults = &m_defaults;
        m_controller = std::make_unique<HelperChannelBatchController>(deps);
        m_controller->setTranscription(m_transcription);
        m_controller->setProductHealth([this] { return &m_health; });
        // Records what an observer of `changed` would see. A note or state is dropped only when it
        // equals the one just before it, so a value that comes back later is recorded again.
        QObject::connect(m_controller.get(), &ChannelBatchController::changed, [this] {
            if (m_notes.isEmpty() || m_notes.last() != m_controller->note())
                m_notes << m_controller->note();
            // The queue can be empty when the signal comes, for example after clear(), and first()
            // needs at least one item.
            if (!m_controller->queue().isEmpty()) {
                const BatchItemState state = m_controller->queue().first().state;
                if (m_firstStates.isEmpty() || !(m_firstStates.last() == state))
                    m_firstStates << state;
            }
        });
        return *m_controller;
    }

    QString root() const { return m_home.filePath(QStringLiteral("History")); }
    // Creates the parent folders as needed. The fatal check returns from this helper only, so the
    // calling test goes on after a failed open.
    void writeFile(const QString& relative, const QByteArray& bytes = "text")
    {
        const QString path = root() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Every item gets a folder id of its own, even two with the same folder name, so such items
    // share a folder by name alone. Without a link the item has no metadata at all.
    void addLibraryItem(const QString& title, const QString& folder, const std::optional<QString>& link)
    {
        HistoryItem item;
        item.sourceName = title;
        item.folderName = folder;
        item.folderID = QUuid::createUuid();
        item.text = QStringLiteral("words");
        if (link) {
            item.videoMetadata = VideoMetadata{};
            item.videoMetadata->webpageURL = link;
        }
        m_history->insertAtFront(item);
    }
    static Video video(const QString& title, const QString& slug)
    {
        return {slug, title, QUrl(QStringLiteral("https://example.org/") + slug)};
    }
    // Runs a whole batch and waits for its end.
    void run(const QString& channel, const QList<Video>& videos)
    {
        // The end callback sets this flag and pumpUntil() watches it. A failed fatal check leaves
        // run() but not the test that called it.
        bool ended = false;
        ASSERT_TRUE(controller().start({channel, videos}, [&ended] { ended = true; }));
        ASSERT_TRUE(test::pumpUntil([&ended] { return ended; }));
    }
    // In listing order, one entry for each queued video, so tests compare it position by position
    // with what they listed.
    QList<Kind> kinds()
    {
        QList<Kind> out;
        for (const BatchQueueItem& item : controller().queue())
            out << item.state.kind;
        return out;
    }
    QStringList downloaded()
    {
        std::lock_guard lock(m_mutex);
        return m_downloaded;
    }
    // Finds the first event of that name, or null. After a second batch it still gives the first
    // batch's event, and the pointer leads into m_health.events, so use it before more events are
    // recorded.
    const test::FakeProductHealthControl::Event* event(const QString& name) const
    {
        for (const auto& e : m_health.events)
            if (std::get<0>(e) == name)
                return &e;
        return nullptr;
    }

    // The order of these members matters: m_home takes its path from m_temporary, so it has to be
    // declared after it.
    QTemporaryDir m_temporary;
    QDir m_home{m_temporary.path()};
    std::unique_ptr<HistoryStore> m_history;
    std::shared_ptr<FakeBatchTranscription> m_transcription = std::make_shared<FakeBatchTranscription>();
    std::shared_ptr<FakeComments> m_comments = std::make_shared<FakeComments>();
    InMemoryNotificationCenter m_notifications;
    InMemoryUserDefaults m_defaults;
    MenuBarNotifications m_navigation;
    test::FakeProductHealthControl m_health;
    test::Gate m_downloadGate{test::Gate::State::open};
    // Read inside the download, so set them before the batch starts.
    QStringList m_progressLines;
    // Run inside each download; a test throws the failure of a link there.
    std::function<void(const QUrl&)> m_downloadThrows;
    // Guards m_downloaded and m_removed, which the download and removal callbacks fill. Tests read
    // m_removed directly, but only after the batch has ended.
    std::mutex m_mutex;
    QStringList m_downloaded;
    QStringList m_removed;
    QStringList m_notes;
    // The states the first queued item went through, without immediate repeats. Other items are
    // not followed.
    QList<BatchItemState> m_firstStates;
    std::unique_ptr<HelperChannelBatchController> m_controller;
};

// The Library, the transcripts' root, the navigation notifier and the user
// defaults come from the services root; a controller made without one names
// it instead of writing into, opening or reading whatever process-wide one
// there is.
TEST(HelperChannelBatchControllerWiring, AControllerMadeWithoutItsLibraryRootNavigationOrDefaultsNamesWhatIsMissing)
{
    HistoryStore::Dependencies storeDependencies;
    const QTemporaryDir home;
    storeDependencies.directory = home.filePath(QStringLiteral("history"));
    storeDependencies.mirrorDirectory = home.path();
    storeDependencies.indexFile = QStringLiteral("-");
    HistoryStore history(storeDependencies);
    history.waitForFirstLoad();
    MenuBarNotifications navigation;
    InMemoryUserDefaults defaults;
    // Each row removes one dependency and gives the exact fault text expected for it.
    const struct {
        const char* missing;
        std::function<void(HelperChannelBatchController::Dependencies&)> leaveOut;
        std::string fault;
    } cases[] = {
        {"library", [](auto& d) { d.history = nullptr; }, "HelperChannelBatchController was made without its Library"},
        {"root", [](auto& d) { d.historyRoot = nullptr; },
         "HelperChannelBatchController was made without its transcripts' root"},
        {"navigation", [](auto& d) { d.navigation = nullptr; },
         "HelperChannelBatchController was made without its navigation notifier"},
        {"defaults", [](auto& d) { d.defaults = nullptr; },
         "HelperChannelBatchController was made without its user defaults"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        // Built anew in each round, so exactly one of the four checked dependencies is missing.
        // The download, comments and notifications are unset in every round, and the fault still
        // names only the one left out.
        HelperChannelBatchController::Dependencies d;
        d.history = &history;
        d.historyRoot = [&home] { return home.path(); };
        d.navigation = &navigation;
        d.defaults = &defaults;
        c.leaveOut(d);
        // Building the controller is enough to raise the fault; no batch is started.
        EXPECT_EQ(test::wiringFaultOf([&] { HelperChannelBatchController controller(d); }), c.fault);
    }
}

TEST_F(HelperChannelBatchControllerTest, PassesOverTranscriptsAlreadyInTheChannelFolder)
{
    // Only the first file marks a listed video as done: "01 - A.txt" is A's transcript. "1234 -
    // B.txt" does not count for B, whose title is taken as not yet saved, so B is downloaded.
    writeFile(QStringLiteral("Chan/01 - A.txt"));
    writeFile(QStringLiteral("Chan/_All videos.txt"));
    writeFile(QStringLiteral("Chan/A — comments.txt"));
    writeFile(QStringLiteral("Chan/1234 - B.txt"));
    run(QStringLiteral("Chan"), {video("A", "a"), video("B", "b"), video("C", "c")});

    // The skipped count is already raised in the note that reports the skip, and the next item's
    // note carries it on.
    EXPECT_TRUE(m_notes.contains(QStringLiteral("1 / 3 · 1 skipped · already done: A"))) << m_notes.join(u'|').toStdString();
    EXPECT_TRUE(m_notes.contains(QStringLiteral("2 / 3 · 1 skipped · B")));
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::skipped, Kind::done, Kind::done}));
    EXPECT_EQ(downloaded(), (QStringList{"https://example.org/b", "https://example.org/c"}));
    EXPECT_EQ(controller().note(), QStringLiteral("Done · 2 saved, 1 already existed"));
    EXPECT_EQ(controller().skippedCount(), 1);
    // Skipped items count as processed: one skipped and two saved make 3.
    EXPECT_EQ(controller().processedCount(), 3);
    EXPECT_FALSE(controller().isRunning());
    // Each transcript goes into the batch's own Library folder named after the channel.
    for (const auto& call : m_transcription->calls()) {
        // One folder id serves the whole batch, and it can still be read from lastFolderID() after
        // the end.
        EXPECT_EQ(call.folderName, QStringLiteral("Chan"));
        EXPECT_EQ(call.folderID, controller().lastFolderID());
    }
}

TEST_F(HelperChannelBatchControllerTest, SavedItemsAreKnownByTheirLinkBeforeTheirTitle)
{
    // A saved "Trailer" at another link, and an item saved under its video's
    // own title; a readable file of the saved trailer; a Library item without
    // a link, known by title alone; and one in another folder.
    addLibraryItem(QStringLiteral("Trailer"), QStringLiteral("Chan"), QStringLiteral("https://example.org/old-trailer"));
    addLibraryItem(QStringLiteral("Episode 1 (Official Video)"), QStringLiteral("Chan"),
                   QStringLiteral("https://example.org/ep1/"));
    addLibraryItem(QStringLiteral("Bonus: talk?"), QStringLiteral("Chan"), std::nullopt);
    addLibraryItem(QStringLiteral("Elsewhere"), QStringLiteral("Other"), std::nullopt);
    writeFile(QStringLiteral("Chan/01 - Trailer.txt"));

    // The new Trailer is transcribed although both a saved title and a file match, since the saved
    // item's link differs. Episode 1 is passed over although its saved title differs: ".../ep1/"
    // and ".../ep1" count as the same link.
    run(QStringLiteral("Chan"), {video("Trailer", "new-trailer"), video("Episode 1", "ep1"),
                                 video("Bonus: talk?", "bonus"), video("Elsewhere", "elsewhere")});

    EXPECT_EQ(kinds(), (QList<Kind>{Kind::done, Kind::skipped, Kind::skipped, Kind::done}));
    // "Elsewhere" is saved only under the folder "Other", which says nothing about "Chan", so it
    // is transcribed.
    EXPECT_EQ(m_transcription->titles(), (QStringList{"Trailer", "Elsewhere"}));
    // The saved item keeps the link it was listed with, so the next check knows it.
    ASSERT_EQ(m_transcription->calls().size(), 2);
    EXPECT_EQ(m_transcription->calls().first().link, QStringLiteral("https://example.org/new-trailer"));
}

// An item's failure reads as its cause, in the controller's queue and in the
// queue's row: the cause a download's error carries whatever its words, the
// one the helper's words name (read where the download's failure is caught),
// and the one the transcription kept for its note; none gives the item's
// own advice.
TEST_F(HelperChannelBatchControllerTest, AnItemsFailureReadsAsItsCauseInEveryLanguage)
{
    const std::vector<test::FailureCauseCase>& cases = test::failureCauseCases();
    // The slug picks the failure, and the number after its last dash picks the cause or case:
    // "carried-3" throws the cause numbered 3. An "engine-" slug matches no branch, so its
    // download succeeds and the transcription fails instead.
    m_downloadThrows = [&cases](const QUrl& url) {
        const QString slug = url.path().section(u'/', -1);
        const int number = slug.section(u'-', -1).toInt();
        if (slug.startsWith(u"carried-"_qs))
            throw UserMessageError(u"the helper ended early"_qs, static_cast<FailureCause>(number));
        if (slug.startsWith(u"words-"_qs))
            throw MediaDownloader::DownloadError(cases[std::size_t(number)].written(true));
        if (slug.startsWith(u"nocause-"_qs))
            throw MediaDownloader::DownloadError(u"yt-dlp: KeyError 'formats'"_qs);
    };
    for (const char* language : test::interfaceLanguages) {
        // Stays in force for the whole round, so the expected sentences and the batch's own texts
        // are looked up in the same language.
        const test::InterfaceLanguageScope scope(language);
        QList<Video> videos;
        QStringList expected;
        // Each video appended here gets its expected sentence in the same step. The checks below
        // pair the two lists by index, so a video added without its sentence would shift every
        // later pair.
        for (const FailureCause cause : allFailureCauses()) {
            const QString number = QString::number(int(cause));
            videos << video(u"Carried "_qs + number, u"carried-"_qs + number);
            expected << localized(failureCauseKey(cause));
            const QString engine = u"Engine "_qs + number;
            videos << video(engine, u"engine-"_qs + number);
            m_transcription->failing << engine;
            m_transcription->causes.insert(engine, cause);
            expected << localized(failureCauseKey(cause));
        }
        for (std::size_t i = 0; i < cases.size(); ++i) {
            videos << video(u"Words "_qs + QString::number(i), u"words-"_qs + QString::number(i));
            expected << cases[i].sentence();
        }
        videos << video(u"No cause"_qs, u"nocause-0"_qs);
        expected << localized(u"This item could not be processed. Open diagnostics for technical details."_qs);
        // run() then builds a new controller while this round's language is set, and the queue
        // holds only this round's videos.
        m_controller.reset();
        run(u"Chan "_qs + QString::fromLatin1(language), videos);

        const QList<BatchQueueItem> queue = controller().queue();
        ASSERT_EQ(queue.size(), expected.size());
        for (qsizetype i = 0; i < queue.size(); ++i) {
            SCOPED_TRACE(std::string(language) + " · " + queue[i].title.toStdString());
            EXPECT_EQ(queue[i].state.kind, Kind::failed);
            EXPECT_EQ(queue[i].error, expected[i]);
            // The list row must show the same text the controller stored, not a wording of its
            // own.
            EXPECT_EQ(BatchQueueListModel::errorText(queue[i]), expected[i]);
        }
    }
}

TEST_F(HelperChannelBatchControllerTest, SummaryNotificationAndEventsCountEachOutcome)
{
    // Makes "Old" the skipped one, so this batch has one item of each outcome: skipped, saved and
    // failed.
    writeFile(QStringLiteral("Chan/07 - Old.txt"));
    m_transcription->failing << QStringLiteral("Bad");
    run(QStringLiteral("Chan"), {video("Old", "old"), video("Good", "good"), video("Bad", "bad")});

    EXPECT_EQ(controller().note(), QStringLiteral("Done · 1 saved, 1 failed, 1 already existed"));
    ASSERT_EQ(m_notifications.shown().size(), 1u);
    EXPECT_EQ(m_notifications.shown()[0].title, QStringLiteral("Channel batch finished with failures"));
    EXPECT_EQ(m_notifications.shown()[0].body, QStringLiteral("Chan: 1 saved, 1 failed, 1 already existed"));
    EXPECT_TRUE(controller().hasFailedItems());
    // "Bad" failed without a cause, so the general advice is shown and not the transcription's own
    // "The engine gave up".
    EXPECT_EQ(controller().queue()[2].error,
              QStringLiteral("This item could not be processed. Open diagnostics for technical details."));
    EXPECT_FALSE(controller().queue()[1].error);
    // Media is removed after a failed transcription as well as a saved one. "Old" was never
    // downloaded, so it has nothing to remove.
    EXPECT_EQ(m_removed, (QStringList{"good.m4a", "bad.m4a"}));

    const auto* started = event(QStringLiteral("batch.started"));
    const auto* finished = event(QStringLiteral("batch.finished"));
    ASSERT_TRUE(started && finished);
    EXPECT_EQ(std::get<1>(*started), (QMap<QString, double>{{"videos", 3}}));
    // The outcomes add up to the videos: 1 done, 1 failed and 1 skipped make 3.
    EXPECT_EQ(std::get<1>(*finished),
              (QMap<QString, double>{{"videos", 3}, {"done", 1}, {"failed", 1}, {"skipped", 1}}));
    EXPECT_EQ(std::get<2>(*finished), (QMap<QString, QString>{{"stopped", "no"}}));
    // Health results may still be waiting for the main thread when the batch ends. The skipped
    // item adds neither a success nor a failure.
    test::drainMainThread();
    EXPECT_EQ(m_health.succeeded.size(), 1);
    EXPECT_EQ(m_health.failures.size(), 1);

    // All saved: the plain title and only the saved count.
    run(QStringLiteral("Fresh"), {video("One", "one")});
    // Failed and already existing items are mentioned only when there are some.
    EXPECT_EQ(controller().note(), QStringLiteral("Done · 1 saved"));
    // The fake centre keeps the first batch's notification, so the second batch brings the total
    // to two.
    ASSERT_EQ(m_notifications.shown().size(), 2u);
    EXPECT_EQ(m_notifications.shown()[1].title, QStringLiteral("Channel batch finished"));
}

TEST_F(HelperChannelBatchControllerTest, DownloadProgressReachesTheQueueOncePerWholePercent)
{
    // 42.7 and 42.9 share the whole percent 42, so only 0.427 is seen. The line without a
    // percentage gives -1, the malformed 1.2.3 adds no further state, and the huge number is held
    // at 1.0.
    m_progressLines = {QStringLiteral("[download]  42.7% of 3.1MiB"), QStringLiteral("[download]  42.9% of 3.1MiB"),
                       QStringLiteral("Downloading media…"), QStringLiteral("[download] 1.2.3% odd"),
                       QStringLiteral("[download] 99999999999999999999999999% at once")};
    m_downloadGate.close();
    ASSERT_TRUE(controller().start({QStringLiteral("Chan"), {video("A", "a")}}, {}));
    // The fake reports its lines before it reaches the gate, so once it is held there all of them
    // have been sent. Draining then brings them to the queue before the item can move on to
    // transcribing.
    ASSERT_TRUE(m_downloadGate.waitForHeld(1));
    test::drainMainThread();
    m_downloadGate.open();
    ASSERT_TRUE(test::pumpUntil([this] { return !controller().isRunning(); }));

    // The first downloading(-1) comes before any usable percentage; -1 also returns when a line
    // has none.
    const QList<BatchItemState> expected{BatchItemState::of(Kind::queued), BatchItemState::downloading(-1), BatchItemState::downloading(0.427),
                                         BatchItemState::downloading(-1), BatchItemState::downloading(1.0),
                                         BatchItemState::of(Kind::transcribing), BatchItemState::of(Kind::done)};
    ASSERT_EQ(m_firstStates.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(m_firstStates[i].kind, expected[i].kind) << i;
        EXPECT_DOUBLE_EQ(m_firstStates[i].progress, expected[i].progress) << i;
    }
}

TEST_F(HelperChannelBatchControllerTest, StopDuringADownloadEndsTheBatchThere)
{
    m_downloadGate.close();
    ASSERT_TRUE(controller().start({QStringLiteral("Chan"), {video("A", "a"), video("B", "b"), video("C", "c")}}, {}));
    ASSERT_TRUE(m_downloadGate.waitForHeld(1));
    controller().stop();
    // The note changes inside stop() itself, before the main thread is pumped; the batch ends only
    // afterwards.
    EXPECT_EQ(controller().note(), QStringLiteral("Stopping…"));
    ASSERT_TRUE(test::pumpUntil([this] { return !controller().isRunning(); }));

    // The interrupted item counts in the position: A is the first of three. It ends as failed,
    // while B and C were never begun and stay queued.
    EXPECT_EQ(controller().note(), QStringLiteral("Stopped at 1 / 3"));
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::failed, Kind::queued, Kind::queued}));
    EXPECT_EQ(downloaded().size(), 1);
    EXPECT_TRUE(m_transcription->calls().isEmpty());
    // A stopped batch shows no notification, but its finished event is still recorded, marked as
    // stopped.
    EXPECT_TRUE(m_notifications.shown().empty());
    const auto* finished = event(QStringLiteral("batch.finished"));
    ASSERT_TRUE(finished);
    EXPECT_EQ(std::get<2>(*finished), (QMap<QString, QString>{{"stopped", "yes"}}));

    // The same listing runs again, from the start.
    m_downloadGate.open();
    // The listing outlives the stop. The stopped run saved no transcript, so none of the three
    // videos is passed over this time.
    ASSERT_TRUE(controller().lastMetadata());
    run(QStringLiteral("Chan"), controller().lastMetadata()->videos);
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::done, Kind::done, Kind::done}));
}

TEST_F(HelperChannelBatchControllerTest, StopDuringATranscriptionLetsItFinishAndEndsBeforeTheNext)
{
    // This gate takes no stop token, so the transcription stays held after stop() until the test
    // opens the gate.
    m_transcription->gate.close();
    ASSERT_TRUE(controller().start({QStringLiteral("Chan"), {video("A", "a"), video("B", "b")}}, {}));
    ASSERT_TRUE(m_transcription->gate.waitForHeld(1));
    controller().stop();
    m_transcription->gate.open();
    ASSERT_TRUE(test::pumpUntil([this] { return !controller().isRunning(); }));

    // A had already got to its transcription and is kept as done, with its media removed as usual.
    // The stop takes effect before B, which is never downloaded.
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::done, Kind::queued}));
    EXPECT_EQ(controller().note(), QStringLiteral("Stopped at 1 / 2"));
    EXPECT_EQ(downloaded().size(), 1);
    EXPECT_EQ(m_removed, QStringList{"a.m4a"});
    EXPECT_TRUE(m_notifications.shown().empty());
}

TEST_F(HelperChannelBatchControllerTest, CommentsGoBesideTheTranscriptsInsideTheHistoryFolder)
{
    // The channel name ".." becomes the folder "Untitled", and the slash in the title becomes a
    // space in the file name. Taken as written, ".." would put the file directly in m_home, which
    // the last check here rules out.
    run(QStringLiteral(".."), {video("A/B", "a")});
    QFile comments(root() + QStringLiteral("/Untitled/A B — comments.txt"));
    ASSERT_TRUE(comments.open(QIODevice::ReadOnly));
    EXPECT_TRUE(comments.readAll().startsWith("Comments — A/B"));
    EXPECT_FALSE(QFileInfo::exists(m_home.filePath(QStringLiteral("A B — comments.txt"))));

    // A failed comments fetch leaves the item done; with the setting off none is fetched.
    m_comments->fails = true;
    run(QStringLiteral("Chan"), {video("C", "c")});
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::done}));
    // The controller already exists, so this also shows that a changed setting counts for the next
    // batch. The fake is set to succeed again, so a missing file can only come from the setting.
    SettingsKeys::downloadComments.write(m_defaults, false);
    m_comments->fails = false;
    run(QStringLiteral("Chan"), {video("D", "d")});
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/Chan/D — comments.txt")));

    // Separators turn into spaces, leading dots go, and a name with nothing left becomes
    // "Untitled". "../../etc" gives "etc", while "a/../../b" keeps its inner dots and gives "a ..
    // .. b", a single folder name.
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {{"..", "Untitled"}, {".", "Untitled"}, {"../../etc", "etc"}, {"a/../../b", "a .. .. b"},
                 {"Chan", "Chan"}, {"", "Untitled"}};
    for (const auto& c : cases) {
        EXPECT_EQ(HelperChannelBatchController::channelFolder(root(), QString::fromUtf8(c.name)),
                  root() + u'/' + QString::fromUtf8(c.folder))
            << c.name;
    }
}

TEST_F(HelperChannelBatchControllerTest, RefusesWhatItCannotRunAndFailsItemsThatAreNoWebLinks)
{
    bool ended = false;
    // An empty listing is refused, yet the end callback runs before start() returns: the flag is
    // checked without pumping.
    EXPECT_FALSE(controller().start({QStringLiteral("Chan"), {}}, [&ended] { ended = true; }));
    EXPECT_TRUE(ended);
    controller().setTranscription(nullptr);
    EXPECT_FALSE(controller().start({QStringLiteral("Chan"), {video("A", "a")}}, {}));
    controller().setTranscription(m_transcription);
    // Holds the first batch in its download, so the second start() certainly meets a running one.
    // It is refused and leaves the running batch's channel name alone.
    m_downloadGate.close();
    ASSERT_TRUE(controller().start({QStringLiteral("Chan"), {video("A", "a")}}, {}));
    EXPECT_FALSE(controller().start({QStringLiteral("Other"), {video("B", "b")}}, {}));
    EXPECT_EQ(controller().channelName(), QStringLiteral("Chan"));
    m_downloadGate.open();
    ASSERT_TRUE(test::pumpUntil([this] { return !controller().isRunning(); }));
    // The three refused starts recorded no event.
    EXPECT_EQ(m_health.events.size(), 2) << "one start and one end";

    // A listed item whose link could be read as an option never reaches the helper.
    run(QStringLiteral("Chan"), {{QStringLiteral("x"), QStringLiteral("X"), QUrl(QStringLiteral("--exec=rm"))},
                                 video("Gone", "nodownload")});
    // The two fail at different points: X before any download is asked for, "Gone" inside the
    // download with its HTTP 404.
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::failed, Kind::failed}));
    EXPECT_FALSE(downloaded().contains(QStringLiteral("--exec=rm")));
    // The saved count is given even when it is 0, unlike the other counts.
    EXPECT_EQ(controller().note(), QStringLiteral("Done · 0 saved, 2 failed"));

    // Clearing empties the queue and the note but keeps the folder id, which libraryFolderID() and
    // openLibraryFolder() may still need.
    controller().clear();
    EXPECT_TRUE(controller().queue().isEmpty());
    EXPECT_TRUE(controller().note().isEmpty());
    EXPECT_TRUE(controller().lastFolderID());
}

TEST_F(HelperChannelBatchControllerTest, TheLibraryFolderIsTheBatchsOwnOrTheChannelsByName)
{
    // Before the first batch there is neither a folder id nor a channel name to look for.
    EXPECT_FALSE(controller().libraryFolderID());
    writeFile(QStringLiteral("Chan/01 - A.txt"));
    run(QStringLiteral("Chan"), {video("A", "a")});
    EXPECT_FALSE(controller().libraryFolderID()) << "everything skipped, no Library folder of that name";

    addLibraryItem(QStringLiteral("Older"), QStringLiteral("Chan"), std::nullopt);
    const QUuid older = m_history->items().front().id;
    // The result is the id of a Library item in the folder, not the folder's own id. "Older" has a
    // random folder id, so it is found by the name "Chan".
    EXPECT_EQ(controller().libraryFolderID(), older);
    HistoryItem own;
    own.sourceName = QStringLiteral("Mine");
    own.folderName = QStringLiteral("Chan");
    // The batch has a folder id although it saved nothing, so an item can be placed in its folder
    // by hand.
    own.folderID = controller().lastFolderID();
    own.text = QStringLiteral("words");
    m_history->insertAtFront(own);
    EXPECT_EQ(controller().libraryFolderID(), own.id);

    // Opening it asks the window for the Library at that item, by its upper-case id.
    QSignalSpy opened(&m_navigation, &MenuBarNotifications::ostrelOpenHistory);
    controller().openLibraryFolder();
    ASSERT_EQ(opened.size(), 1);
    // QUuid writes its digits in lower case, so the expected text is raised to match the id sent
    // in the signal's map.
    EXPECT_EQ(opened.first().first().toMap().value(QStringLiteral("id")).toString(),
              own.id.toString(QUuid::WithoutBraces).toUpper());
}

} // namespace
} // namespace qm
