// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/SourceLibraryController.h"

#include "services/MediaFixtures.h"
#include "services/media/UserMessageError.h"
#include "services/sources/SourceSamples.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/Gate.h"
#include "support/LoggedText.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

namespace qm {
namespace {

using Status = TrackedSource::Status;

// Lets the library's fetches hand back before it goes: their workers use the
// test's fakes.
struct SettleThenDelete {
    void operator()(SourceLibraryController* library) const
    {
        EXPECT_TRUE(test::pumpUntil([library] { return library->isIdle(); }));
        delete library;
    }
};
using Library = std::unique_ptr<SourceLibraryController, SettleThenDelete>;

class SourceLibraryControllerTest : public ::testing::Test {
protected:
    // `ownRemoval`: the library deletes downloads itself, as in the application.
    Library open(bool ownRemoval = false)
    {
        SourceLibraryController::Dependencies deps;
        deps.fetch = [this](const QUrl& url, std::stop_token token) {
            ++m_fetching;
            m_gate.pass(token);
            --m_fetching;
            if (m_fetchFails)
                throw std::runtime_error("helper said no");
            if (m_fetchThrows)
                m_fetchThrows();
            MediaDownloader::DownloadResult result;
            result.audioFile = QDir(m_dir.path()).filePath(url.host() + QStringLiteral(".m4a"));
            return result;
        };
        deps.decode = [this](const QString&, std::stop_token) {
            if (m_decodeThrows)
                m_decodeThrows();
            return std::vector<float>(1600, 0.1f);
        };
        if (!ownRemoval)
            deps.removeMedia = [this](const QString& path) {
                std::lock_guard lock(m_mutex);
                m_removed << QFileInfo(path).fileName();
            };
        return Library(new SourceLibraryController(m_dir.path(), deps));
    }

    QString file() const { return QDir(m_dir.path()).filePath(QStringLiteral("sources.json")); }
    void write(const QByteArray& bytes)
    {
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QStringList removed()
    {
        std::lock_guard lock(m_mutex);
        return m_removed;
    }

    static bool settled(const SourceLibraryController& library)
    {
        for (const TrackedSource& source : library.sources())
            if (source.status != Status::ready && source.status != Status::failed)
                return false;
        return true;
    }

    QTemporaryDir m_dir;
    test::Gate m_gate{test::Gate::State::open};
    std::atomic<int> m_fetching = 0;
    bool m_fetchFails = false;
    // Run inside the fetch and the decode; a test throws its failure there.
    std::function<void()> m_fetchThrows;
    std::function<void()> m_decodeThrows;
    test::FakeTranscriptionControl m_service;
    std::mutex m_mutex;
    QStringList m_removed;
};

TEST_F(SourceLibraryControllerTest, OnlyWebLinksAreTrackedAndTheSameTextTwiceIsOneSource)
{
    auto library = open();
    for (const char* refused : {"ftp://x", "example.org/page", "https://example.org/a\n", "file:///tmp/a.mp3", ""})
        EXPECT_FALSE(library->add(QString::fromUtf8(refused))) << refused;

    const auto first = library->add(QStringLiteral(" \thttps://youtu.be/abc \t"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->url, QStringLiteral("https://youtu.be/abc"));
    EXPECT_EQ(first->title, QStringLiteral("youtu.be"));
    EXPECT_EQ(first->sourceLabel, QStringLiteral("YouTube"));
    EXPECT_EQ(first->status, Status::pending);
    const auto again = library->add(QStringLiteral("https://youtu.be/abc"));
    EXPECT_EQ(again->id, first->id);
    // Another case or a trailing slash is another link.
    library->add(QStringLiteral("https://youtu.be/ABC"));
    library->add(QStringLiteral("https://youtu.be/abc/"));
    EXPECT_EQ(library->sources().size(), 3);
    EXPECT_EQ(library->activeSource()->url, QStringLiteral("https://youtu.be/abc/"));
}

TEST_F(SourceLibraryControllerTest, LabelsFollowTheHost)
{
    const struct {
        const char* link;
        const char* label;
    } cases[] = {
        {"https://www.youtube.com/watch?v=1", "YouTube"}, {"https://player.vimeo.com/1", "Vimeo"},
        {"https://podcasts.apple.com/us/podcast/x", "Apple Podcasts"}, {"https://open.spotify.com/e", "Spotify"},
        {"https://www.twitch.tv/v", "Twitch"}, {"https://soundcloud.com/a", "SoundCloud"},
        {"https://example.org/", "Web"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SourceLibraryController::sourceLabelForURL(QUrl(QString::fromUtf8(c.link))),
                  QString::fromUtf8(c.label));
}

TEST_F(SourceLibraryControllerTest, AFetchEndsReadyWithTheTranscriptAndDeletesTheMedia)
{
    auto library = open();
    m_service.text = QStringLiteral("  spoken words \n");
    library->attach(m_service, [] { return true; });
    library->add(QStringLiteral("https://a.example/talk"));
    ASSERT_TRUE(QM_PUMP_UNTIL(settled(*library)));

    const TrackedSource source = library->sources().front();
    EXPECT_EQ(source.status, Status::ready);
    EXPECT_EQ(source.transcript, QStringLiteral("spoken words"));
    EXPECT_EQ(library->activeSource(), source);
    EXPECT_EQ(removed(), QStringList{QStringLiteral("a.example.m4a")});
    ASSERT_EQ(m_service.sampleCalls().size(), 1u);
    EXPECT_EQ(m_service.sampleCalls()[0].sourceName, QStringLiteral("Source: a.example"));
    EXPECT_FALSE(m_service.sampleCalls()[0].saveToHistory);

    auto reloaded = open();
    EXPECT_EQ(reloaded->sources(), library->sources());
}

TEST_F(SourceLibraryControllerTest, EachFailureEndsFailedWithItsOwnText)
{
    using Outcome = test::FakeTranscriptionControl::Outcome;
    const struct {
        const char* name;
        bool attach;
        bool fetchFails;
        Outcome outcome;
        QString text;
        QString error;
    } cases[] = {
        {"no service", false, false, Outcome::text, {},
         QStringLiteral("The speech engine is still loading — try again in a moment")},
        {"download fails", true, true, Outcome::text, {},
         QStringLiteral("Could not read that link — check the URL or try again.")},
        {"only white space", true, false, Outcome::text, QStringLiteral(" \n "),
         QStringLiteral("No speech or captions were found in this source. Check the link or try again.")},
        {"transcription throws", true, false, Outcome::failed, {}, QStringLiteral("The speech engine stopped")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file());
        m_fetchFails = c.fetchFails;
        m_service.outcome = c.outcome;
        m_service.text = c.text;
        auto library = open();
        if (c.attach)
            library->attach(m_service, [] { return true; });
        library->add(QStringLiteral("https://b.example/x"));
        ASSERT_TRUE(QM_PUMP_UNTIL(settled(*library)));
        EXPECT_EQ(library->sources().front().status, Status::failed);
        EXPECT_EQ(library->sources().front().lastError, c.error);
    }
}

// Where a source's failure happens: the download, the decode or the
// transcription, each of which may throw the failure a test gives it.
enum class FailingStep { fetch, decode, transcribe };

constexpr std::array<FailingStep, 3> failingSteps{FailingStep::fetch, FailingStep::decode, FailingStep::transcribe};

class SourceLibraryFailureTest : public SourceLibraryControllerTest {
protected:
    // The error a source shows when `step` throws what `fail` throws.
    QString errorWhen(FailingStep step, const std::function<void()>& fail)
    {
        QFile::remove(file());
        m_fetchThrows = step == FailingStep::fetch ? fail : nullptr;
        m_decodeThrows = step == FailingStep::decode ? fail : nullptr;
        m_service.duringTranscribe = [step, fail](std::stop_token) {
            if (step == FailingStep::transcribe)
                fail();
        };
        auto library = open();
        library->attach(m_service, [] { return true; });
        library->add(QStringLiteral("https://b.example/x"));
        EXPECT_TRUE(QM_PUMP_UNTIL(settled(*library)));
        EXPECT_EQ(library->sources().front().status, Status::failed);
        return library->sources().front().lastError.value_or(QString());
    }
};

// The cause a step's error carries names the failure, whatever the error's
// words say, at every step and in every interface language.
TEST_F(SourceLibraryFailureTest, ACarriedCauseIsTheSourcesErrorWhateverItsWords)
{
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const FailingStep step : failingSteps)
            for (const FailureCause cause : allFailureCauses()) {
                SCOPED_TRACE(std::string(language) + " · step " + std::to_string(int(step)) + " · "
                             + failureCauseKey(cause).toStdString());
                EXPECT_EQ(errorWhen(step, [cause] { throw UserMessageError(u"the step's own words"_qs, cause); }),
                          localized(failureCauseKey(cause)));
            }
    }
}

// Words from outside (the download helper's, the decoder's, an engine's) are
// read for their cause where they are caught; with none named, the download
// and the decode show the link's advice and the transcription its own words.
TEST_F(SourceLibraryFailureTest, OutsideWordsAreReadForTheirCauseWhereTheyAreCaught)
{
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const FailingStep step : failingSteps) {
            for (const test::FailureCauseCase& c : test::failureCauseCases()) {
                SCOPED_TRACE(std::string(language) + " · step " + std::to_string(int(step)) + " · " + c.name);
                const std::string words = c.written(true).toStdString();
                EXPECT_EQ(errorWhen(step, [words] { throw std::runtime_error(words); }), c.sentence());
            }
            SCOPED_TRACE(std::string(language) + " · step " + std::to_string(int(step)) + " · no cause");
            const QString shown = errorWhen(step, [] { throw std::runtime_error("decoder: stream 0 ended early"); });
            EXPECT_EQ(shown, step == FailingStep::transcribe
                                 ? u"decoder: stream 0 ended early"_qs
                                 : localized(u"Could not read that link — check the URL or try again."_qs));
        }
    }
}

TEST_F(SourceLibraryControllerTest, ARestartFetchesTheUnfinishedTwoAtATime)
{
    write(R"([
  {"id":"00000000-0000-0000-0000-000000000001","url":"https://one.example/","title":"one","transcript":"",
   "addedAt":"2026-01-01T00:00:00Z","status":"fetching","sourceLabel":"Web"},
  {"id":"00000000-0000-0000-0000-000000000002","url":"https://two.example/","title":"two","transcript":"",
   "addedAt":"2026-01-01T00:00:00Z","status":"transcribing","sourceLabel":"Web"},
  {"id":"00000000-0000-0000-0000-000000000003","url":"https://three.example/","title":"three","transcript":"",
   "addedAt":"2026-01-01T00:00:00Z","status":"pending","sourceLabel":"Web"},
  {"id":"00000000-0000-0000-0000-000000000004","url":"https://four.example/","title":"four","transcript":"done",
   "addedAt":"2026-01-01T00:00:00Z","status":"ready","sourceLabel":"Web"}
])");
    m_gate.close();
    auto library = open();
    library->attach(m_service, [] { return true; });
    ASSERT_TRUE(m_gate.waitForHeld(2));
    test::drainMainThread();
    EXPECT_EQ(m_fetching, 2);
    EXPECT_EQ(library->sources()[2].status, Status::pending);
    EXPECT_EQ(library->sources()[3].status, Status::ready);

    m_gate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(settled(*library)));
    EXPECT_EQ(m_service.sampleCalls().size(), 3u);
    EXPECT_EQ(library->sources()[3].transcript, QStringLiteral("done"));
}

TEST_F(SourceLibraryControllerTest, RemovingADownloadingSourceLeavesNoErrorAndNoFile)
{
    m_gate.close();
    auto library = open();
    library->attach(m_service, [] { return true; });
    const auto source = library->add(QStringLiteral("https://c.example/x"));
    library->add(QStringLiteral("https://d.example/x"));
    ASSERT_TRUE(m_gate.waitForHeld(2));
    library->remove(source->id);
    m_gate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(settled(*library) && !library->hasFetch(source->id)));
    test::drainMainThread();
    ASSERT_EQ(library->sources().size(), 1);
    EXPECT_EQ(library->sources().front().status, Status::ready);
    EXPECT_FALSE(library->activeSource() && library->activeSource()->id == source->id);
    EXPECT_EQ(m_service.sampleCalls().size(), 1u);
    QFile saved(file());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_FALSE(saved.readAll().contains("c.example"));
    // The removed source's download may have finished writing before it was
    // stopped; its file is then removed as well, never left behind.
    QStringList gone = removed();
    gone.removeAll(QStringLiteral("c.example.m4a"));
    EXPECT_EQ(gone, QStringList{QStringLiteral("d.example.m4a")});
}

// The library's going stops the fetches under way and waits for them, so none
// is left on the test's fakes and nothing reaches the library afterwards; the
// next start fetches those sources again.
TEST_F(SourceLibraryControllerTest, GoingAwayStopsTheRunningFetchesAndTheNextStartFetchesThemAgain)
{
    m_gate.close();
    std::unique_ptr<SourceLibraryController> library(open().release());
    library->attach(m_service, [] { return true; });
    library->add(QStringLiteral("https://e.example/x"));
    library->add(QStringLiteral("https://f.example/x"));
    ASSERT_TRUE(m_gate.waitForHeld(2));
    library.reset();
    EXPECT_EQ(m_gate.held(), 0) << "the going waited for both fetches";
    test::drainMainThread();
    EXPECT_TRUE(removed().isEmpty());
    EXPECT_TRUE(m_service.sampleCalls().empty());

    m_gate.open();
    auto reopened = open();
    reopened->attach(m_service, [] { return true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(settled(*reopened)));
    ASSERT_EQ(reopened->sources().size(), 2);
    for (const TrackedSource& source : reopened->sources())
        EXPECT_EQ(source.status, Status::ready) << source.url.toStdString();
}

TEST_F(SourceLibraryControllerTest, ItsOwnRemovalDeletesTheTranscribedDownloadFromTheDisk)
{
    const QString media = QDir(m_dir.path()).filePath(QStringLiteral("g.example.m4a"));
    QFile download(media);
    ASSERT_TRUE(download.open(QIODevice::WriteOnly));
    download.write("audio");
    download.close();
    auto library = open(true);
    library->attach(m_service, [] { return true; });
    library->add(QStringLiteral("https://g.example/x"));
    ASSERT_TRUE(QM_PUMP_UNTIL(settled(*library)));
    EXPECT_EQ(library->sources().front().status, Status::ready);
    EXPECT_TRUE(QM_PUMP_UNTIL(!QFile::exists(media)));
}

TEST_F(SourceLibraryControllerTest, AnUnreadableFileLoadsEmptyAndIsKeptAside)
{
    const QByteArray bytes = R"([{"id":"00000000-0000-0000-0000-000000000001","url":"https://one.example/",
      "title":"one","transcript":"","addedAt":"2026-01-01T00:00:00Z","status":"waiting","sourceLabel":"Web"}])";
    write(bytes);
    auto library = open();
    EXPECT_TRUE(library->sources().isEmpty());
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("SourceLibrary: could not load sources.json: ")));
    library->add(QStringLiteral("https://new.example/"));
    const QStringList copies =
        QDir(m_dir.path()).entryList({QStringLiteral("sources.json.corrupt-*")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    QFile copy(QDir(m_dir.path()).filePath(copies.front()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);
}

TEST(SourceSamples, TenSecondsOfCdAudioGiveTenSecondsAtSixteenKilohertz)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stereo.wav"));
    test::writeMediaFixture(path, "wav", std::nullopt, test::AudioFixture{"pcm_s16le", 44100, 2, {}}, 10.0);
    const std::vector<float> samples = decodeSamples(path, {});
    EXPECT_NEAR(double(samples.size()), 160000.0, 16.0);
}

} // namespace
} // namespace qm
