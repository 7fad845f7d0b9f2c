// SPDX-License-Identifier: GPL-3.0-or-later
// The pinned yt-dlp from the real package index, and every road that runs it,
// against pages and media of a local site. The tests skip, saying why, when
// the registry refuses, lacks the release or cannot be reached.
#include "services/LocalSite.h"
#include "services/MediaFixtures.h"
#include "services/RealLinkHelper.h"
#include "core/AppFolders.h"
#include "core/Localization.h"
#include "core/FailureCause.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryStore.h"
#include "library/UsageTelemetry.h"
#include "models/ModelDownloadCenter.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpClient.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/media/DownloadError.h"
#include "services/media/helper/HelperLocation.h"
#include "base/LocalAddress.h"
#include "services/media/RefusedRedirectError.h"
#include "services/media/MediaInputPreparer.h"
#include "services/media/HelperAudioExtraction.h"
#include "services/media/LinkProbe.h"
#include "services/media/MediaDownloader.h"
#include "services/media/MediaWiring.h"
#include "services/media/helper/YtDlpProvisioner.h"
#include "services/transcription/TranscriptionService.h"
#include "support/OnWorker.h"
#include "support/speech/LibriVox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <iostream>
#include <mutex>

namespace qm::MediaDownloader {
namespace {

using namespace std::chrono_literals;

std::string fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

// The application's media wiring over a real HTTP client, with the helper
// installed (or copied from this run's installation).
class LinkHelperRoads : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
        wireMedia(m_http, *m_compute, ModelDownloadCenter::shared(), m_failures);
        if (const auto refused = test::RealLinkHelper::install())
            GTEST_SKIP() << refused->toStdString();
        ASSERT_TRUE(ytDlpPath());
    }

    // A one-second tone as a WAV file's bytes.
    std::string toneWav()
    {
        const QString path = m_scratch.filePath(QStringLiteral("tone.wav"));
        test::AudioFixture tone;
        tone.encoder = "pcm_s16le";
        tone.sampleRate = 16000;
        tone.channels = 1;
        test::writeMediaFixture(path, "wav", std::nullopt, tone, 1.0);
        return fileBytes(path);
    }
    std::string clip(double seconds)
    {
        const QString path = m_scratch.filePath(QStringLiteral("clip.mp4"));
        test::writeMediaFixture(path, "mp4", test::VideoFixture{}, test::AudioFixture{}, seconds);
        return fileBytes(path);
    }

    HttpClient m_http;
    std::shared_ptr<LocalComputeCoordinator> m_compute = LocalComputeCoordinator::create();
    UsageTelemetry::FailureBox m_failures;
    test::LocalSite m_site;
    QTemporaryDir m_scratch;
};

TEST(LinkHelperRegistry, ThePinnedWheelInstallsFromTheIndexVerifiesAndReportsItsRelease)
{
    const HelperPin& pin = helperPin();
    EXPECT_EQ(pin.requirement, QStringLiteral("yt-dlp==2026.8.19"));
    EXPECT_EQ(pin.fileName, QStringLiteral("yt_dlp-2026.8.19-py3-none-any.whl"));
    EXPECT_EQ(pin.byteCount, 3185533);
    EXPECT_EQ(pin.sha256, QStringLiteral("1d57897e94c6665a0a6f9bc54b34e584284e32c034ffab3a7df25d8f7b24eedf"));

    QStringList lines;
    if (const auto refused = test::RealLinkHelper::installFresh(&lines))
        GTEST_SKIP() << refused->toStdString();
    ASSERT_FALSE(HasFailure()) << "the pinned wheel was not installed";
    EXPECT_EQ(lines.value(0), QStringLiteral("helper:Preparing URL import (one time, ~3 MB) 0%"));
    EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("helper:URL import is ready"));
    EXPECT_EQ(YtDlpProvisioner::runVersionCheck(YtDlpProvisioner::executablePath()), QStringLiteral("2026.08.19"));
    EXPECT_EQ(YtDlpProvisioner::installedVersion(), QStringLiteral("2026.08.19"));
    ASSERT_EQ(ytDlpPath(), YtDlpProvisioner::executablePath());

    // One changed byte of the installed package, and the helper is not run.
    const QString folder = QFileInfo(YtDlpProvisioner::executablePath()).path();
    const QStringList environments = QDir(folder).entryList({QStringLiteral("yt-dlp-env-*")}, QDir::Dirs);
    ASSERT_EQ(environments.size(), 1);
    QDirIterator found(folder + u'/' + environments.first(), {QStringLiteral("version.py")}, QDir::Files,
                       QDirIterator::Subdirectories);
    ASSERT_TRUE(found.hasNext());
    const QString version = found.next();
    QFile file(version);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("#");
    file.close();
    EXPECT_FALSE(ytDlpPath());
}

TEST_F(LinkHelperRoads, APageWithAudioBecomesTheTranscriptionsAudioThroughTheHelper)
{
    m_site.add("/talks/first", "text/html", test::mediaPage("First talk", "audio", "<source src=\"/media/first.wav\">"));
    m_site.add("/media/first.wav", "audio/wav", toneWav());
    const QUrl link = m_site.url(QStringLiteral("/talks/first"));
    // A configuration of the user's own would have yt-dlp run a command and
    // write elsewhere: the application's runs ignore it.
    const QString marker = m_scratch.filePath(QStringLiteral("configuration-was-read"));
    const QString configuration = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/yt-dlp/config");
    QDir().mkpath(QFileInfo(configuration).path());
    QFile file(configuration);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("--exec \"touch " + marker.toUtf8() + "\"\n-o " + m_scratch.filePath(QStringLiteral("elsewhere.%(ext)s")).toUtf8()
               + "\n");
    file.close();
    std::mutex lock;
    QStringList lines;
    const DownloadResult result = test::onWorker([&] {
        return downloadForTranscription(link, {}, {}, [&](const QString& line) {
            const std::lock_guard guard(lock);
            lines << line;
        });
    });
    EXPECT_TRUE(lines.contains(QStringLiteral("Trying yt-dlp…"))) << lines.join(u'\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(result.audioFile));
    EXPECT_GT(test::readMediaFacts(result.audioFile).audioSeconds, 0.9);
    ASSERT_TRUE(result.metadata);
    EXPECT_EQ(result.metadata->webpageURL, link.toString()) << "the item names the link it came from";
    EXPECT_TRUE(result.metadata->title->startsWith(QStringLiteral("First talk")));
    EXPECT_FALSE(result.metadata->extractor.value_or(QString()).isEmpty());
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_TRUE(QDir(m_scratch.path()).entryList({QStringLiteral("elsewhere*")}).isEmpty());
}

// A public page does not get to send the helper onto this computer or the
// local network: not by naming media there, not by a redirect. The site the
// judge counts as public still gets through the same guard.
TEST_F(LinkHelperRoads, APublicPageCannotSendTheHelperOntoTheLocalNetwork)
{
    test::LocalSite inside;
    inside.add("/media/inside.wav", "audio/wav", toneWav());
    const std::string insideMedia = inside.url(QStringLiteral("/media/inside.wav")).toString().toStdString();
    m_site.add("/talks/own", "text/html", test::mediaPage("Own talk", "audio", "<source src=\"/media/own.wav\">"));
    m_site.add("/media/own.wav", "audio/wav", toneWav());
    m_site.add("/talks/inside", "text/html",
               test::mediaPage("Inside talk", "audio", "<source src=\"" + insideMedia + "\" type=\"audio/wav\">"));
    m_site.addRedirect("/talks/moved.wav", inside.url(QStringLiteral("/media/inside.wav")));
    const int publicPort = m_site.url(QStringLiteral("/")).port();
    const LocalAddressJudge judge = [publicPort](const QUrl& url) {
        return url.port() != publicPort && isLocalNetworkLink(url);
    };
    MediaInputPreparer preparer{*m_compute};
    HelperAudioExtraction extraction{preparer, m_failures, judge};

    const DownloadResult own = test::onWorker([&] {
        return extraction.extractAudio(m_site.url(QStringLiteral("/talks/own")), {}, {}, {});
    });
    EXPECT_GT(test::readMediaFacts(own.audioFile).audioSeconds, 0.9) << "the public site passes the guard";
    QFile::remove(own.audioFile);
    QDir().rmdir(QFileInfo(own.audioFile).path());

    for (const char* path : {"/talks/inside", "/talks/moved.wav"}) {
        SCOPED_TRACE(path);
        const QString failure = test::onWorker([&] {
            try {
                extraction.extractAudio(m_site.url(QString::fromLatin1(path)), {}, {}, {});
                return QStringLiteral("no failure");
            } catch (const RefusedRedirectError& error) {
                return error.message();
            } catch (const std::exception& error) {
                return QStringLiteral("another failure: ") + QString::fromUtf8(error.what());
            }
        });
        EXPECT_EQ(failure.toStdString(),
                  "The link's page leads to an address on this computer or the local network, so it was not fetched.");
        EXPECT_EQ(inside.requestCount(), 0) << "nothing reached the local site";
    }
}

// Through the guard, a link whose host does not exist is still told as such:
// the guard's answer carries the resolver's words, which the helper quotes.
TEST_F(LinkHelperRoads, ALinkWhoseHostDoesNotExistIsToldAsSuchThroughTheGuard)
{
    MediaInputPreparer preparer{*m_compute};
    HelperAudioExtraction extraction{preparer, m_failures};
    const QString failure = test::onWorker([&] {
        try {
            extraction.extractAudio(QUrl(QStringLiteral("https://no-such-host.invalid/watch?v=1")), {}, {}, {});
            return QStringLiteral("no failure");
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
    });
    EXPECT_EQ(failure.toStdString(), localized(failureCauseKey(FailureCause::linkHostNotFound)).toStdString());
}

// The whole Transcribe road: the application's transcription service takes a
// local page's link, the helper fetches the spoken sentence the page offers,
// the system engine (pocketsphinx) hears it, and the library keeps the words
// with the link they came from, port and all.
TEST_F(LinkHelperRoads, ALocalLinkBecomesATranscribedLibraryItemThroughTheHelper)
{
    const auto sentences = test::librivoxSentences();
    ASSERT_TRUE(sentences && !sentences->empty()) << "pocketsphinx-testdata is not installed";
    const auto& [fileID, said] = sentences->front();
    m_site.add("/talks/dashwood", "text/html",
               test::mediaPage("Sense and Sensibility, a sentence", "audio", "<source src=\"/media/sentence.wav\">"));
    m_site.add("/media/sentence.wav", "audio/wav",
               fileBytes(test::librivoxFolder() + u'/' + fileID + QStringLiteral(".wav")));
    const QUrl link = m_site.url(QStringLiteral("/talks/dashwood"));
    UserDefaults& defaults = UserDefaults::standard();
    SettingsKeys::transcriptionEngineRaw.write(defaults, QStringLiteral("appleSpeech"));
    SettingsKeys::languageRaw.write(defaults, QStringLiteral("en"));
    SettingsKeys::onboardingDone.write(defaults, true);

    TranscriptionService& service = TranscriptionService::shared();
    QStringList notes;
    QObject::connect(&service, &TranscriptionService::stateChanged, [&] {
        if (notes.isEmpty() || notes.last() != service.progressNote())
            notes << service.progressNote();
    });
    const bool saved = test::onWorker([&] { return service.transcribeLink(link.toString(), true); });
    test::drainMainThread();
    const QString shown = notes.join(QStringLiteral(" | "));
    ASSERT_TRUE(saved) << shown.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("Trying yt-dlp…"))) << shown.toStdString();

    const TranscriptionState state = service.state();
    ASSERT_TRUE(state.lastSavedHistoryID);
    const auto& items = HistoryStore::shared().items();
    const auto listed = std::find_if(items.begin(), items.end(),
                                     [&](const HistoryItem& item) { return item.id == *state.lastSavedHistoryID; });
    ASSERT_NE(listed, items.end());
    const HistoryItem item = HistoryStore::shared().withBody(*listed);
    std::cout << "heard through the link: " << item.text.toStdString() << '\n';
    const QStringList reference = said.split(u' ', Qt::SkipEmptyParts);
    static const QRegularExpression between(QStringLiteral("[^a-z']+"));
    const QStringList heard = item.text.toLower().split(between, Qt::SkipEmptyParts);
    const double wordErrorRate = double(test::wordEditDistance(reference, heard)) / double(reference.size());
    std::cout << "word error rate: " << wordErrorRate * 100 << "%\n";
    EXPECT_LE(wordErrorRate, 0.5) << item.text.toStdString();
    EXPECT_TRUE(item.sourceName.startsWith(QStringLiteral("Sense and Sensibility"))) << item.sourceName.toStdString();
    ASSERT_TRUE(item.videoMetadata);
    EXPECT_EQ(item.videoMetadata->webpageURL, link.toString()) << "the item names the link it came from";
    EXPECT_TRUE(link.toString().contains(u':' + QString::number(link.port()) + u'/'));
    EXPECT_FALSE(state.isRemoteDownloading);
    EXPECT_EQ(state.activeJobs, 0);
}

TEST_F(LinkHelperRoads, ALinkIsSavedInTheFormatChosenFromThoseThePageOffers)
{
    // The generic extractor names no picture codec for a page's <video>
    // sources (only the sound codec its type declares), so by the rule that
    // a format without one has no picture, the page offers its sound: the
    // choices by height are the fake helper's to show.
    m_site.add("/clip", "text/html",
               test::mediaPage("A clip", "video",
                               "<source src=\"/clip-360.mp4\" type='video/mp4; codecs=\"avc1.42E01E, mp4a.40.2\"' "
                               "res=\"360\" label=\"360p\">"));
    m_site.add("/clip-360.mp4", "video/mp4", clip(1.0));
    const QUrl link = m_site.url(QStringLiteral("/clip"));
    const AvailableFormats offered = test::onWorker([&] { return availableFormats(link, {}, {}); });
    EXPECT_TRUE(offered.title.startsWith(QStringLiteral("A clip")));
    QStringList ids;
    for (const VideoFormat& format : offered.formats)
        ids << format.id();
    ASSERT_FALSE(offered.formats.isEmpty());
    EXPECT_EQ(ids, (QStringList{QStringLiteral("audioM4A-0"), QStringLiteral("audioWAV-0")})) << ids.join(u' ').toStdString();

    const VideoFormat chosen = offered.formats.first();
    const QString saved = test::onWorker([&] { return downloadVideo(link, chosen, {}, {}, {}); });
    EXPECT_TRUE(saved.contains(QStringLiteral("/Downloads/"))) << saved.toStdString();
    const test::MediaFacts facts = test::readMediaFacts(saved);
    EXPECT_TRUE(facts.hasAudio);
    EXPECT_NEAR(facts.audioSeconds, 1.0, 0.3);
    QFile::remove(saved);
}

// Most pages that are not video sites offer their media only with picture
// and sound together: a plain <video> gives the helper one such format, of
// codecs it cannot name, and its sound is taken out of the downloaded file.
TEST_F(LinkHelperRoads, APageWhoseOnlyMediaIsAPlainVideoGivesItsSoundThroughTheHelper)
{
    m_site.add("/clips/plain", "text/html", test::mediaPage("A plain video", "div", "<video src=\"/media/clip.mp4\"></video>"));
    m_site.add("/media/clip.mp4", "video/mp4", clip(1.0));
    const QUrl link = m_site.url(QStringLiteral("/clips/plain"));
    const DownloadResult result = test::onWorker([&] { return downloadForTranscription(link, {}, {}, {}); });
    ASSERT_TRUE(QFileInfo::exists(result.audioFile));
    const test::MediaFacts facts = test::readMediaFacts(result.audioFile);
    EXPECT_NEAR(facts.audioSeconds, 1.0, 0.3);
    ASSERT_TRUE(result.metadata);
    EXPECT_NE(result.metadata->extractor, QStringLiteral("page-scrape")) << "the helper fetched it, not the page search";
    EXPECT_TRUE(result.metadata->title.value_or(QString()).startsWith(QStringLiteral("A plain video")));
    QFile::remove(result.audioFile);
}

// A video address cut short is no change of the site: the helper knows it
// for one without asking the site, and the user is told what it is.
TEST_F(LinkHelperRoads, ATruncatedVideoIdIsToldAsAnIncompleteLink)
{
    const QUrl link(QStringLiteral("https://www.youtube.com/watch?v=N_708QY7Ob"));
    const QString message = test::onWorker([&] {
        try {
            linkAcquisitionWays()->extractAudio(link, {}, {}, {});
            return QStringLiteral("(no failure)");
        } catch (const DownloadError& error) {
            return error.message();
        }
    });
    EXPECT_EQ(message, failureCauseKey(FailureCause::linkTruncated));
    EXPECT_EQ(m_failures.take(), QStringLiteral("ytdlp.truncatedLink"));
}

TEST_F(LinkHelperRoads, APageWithSeveralVideosIsListedAsACollection)
{
    m_site.add("/shows/week", "text/html",
               test::mediaPage("This week", "div",
                               "<video src=\"/a.mp4\"></video><video src=\"/b.mp4\"></video>"));
    const ChannelMetadata listed
        = test::onWorker([&] { return listChannel(m_site.url(QStringLiteral("/shows/week")), 10, {}); });
    ASSERT_EQ(listed.videos.size(), 2);
    EXPECT_TRUE(listed.videos.at(0).title.startsWith(QStringLiteral("This week")));
}

TEST_F(LinkHelperRoads, AStopDuringTheHelpersDownloadEndsItAndLeavesNoWorkFolder)
{
    m_site.add("/talks/long", "text/html", test::mediaPage("Long talk", "audio", "<source src=\"/media/long.wav\">"));
    m_site.addStalled("/media/long.wav", "audio/wav", toneWav());
    const QStringList before = QDir(appTemporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    std::stop_source stop;
    auto running = std::async(std::launch::async, [&] {
        return downloadForTranscription(m_site.url(QStringLiteral("/talks/long")), stop.get_token(), {}, {});
    });
    ASSERT_TRUE(QM_PUMP_UNTIL(m_site.stalledStarted()));
    stop.request_stop();
    EXPECT_ANY_THROW(test::serveMainThreadUntilReady(running));
    EXPECT_EQ(QDir(appTemporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

} // namespace
} // namespace qm::MediaDownloader
