// SPDX-License-Identifier: GPL-3.0-or-later
// The transcription service's link road over scripted link downloads and
// comments: each download lands in a private "ostrel-<UUID>" folder, and the
// file step only records how it was called.
#pragma once

#include "services/transcription/TranscriptionService.h"

#include "core/AppFolders.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryNotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/process/ChildProcessRunner.h"
#include "services/media/DownloadError.h"
#include "services/media/LinkAcquisitionWays.h"
#include "services/media/MediaDownloader.h"
#include "services/transcription/CommentsDownloader.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeProductHealthControl.h"
#include "support/services/SleepingChild.h"
#include "support/services/TranscriptionDependencies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <mutex>

namespace qm::linkTranscriptionTest {

using MediaDownloader::DownloadError;
using MediaDownloader::DownloadResult;

inline QStringList downloadFolders()
{
    return QDir(appTemporaryFolder()).entryList({u"ostrel-*"_qs}, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
}

// What the scripted helper does for one video id (the link's "v" value).
struct ScriptedVideo {
    std::optional<QString> title;     // none: the download brings no description
    bool runsUntilStopped = false;    // a `sleep` child that only a stop ends
    std::optional<QString> failure;   // the helper's error
    std::optional<QString> extractor; // the helper's reader of the page
};

// Link downloads as the helper would do them: each into a private
// "ostrel-<UUID>" folder of its own holding "<folder name>.m4a".
class ScriptedWays final : public MediaDownloader::LinkAcquisitionWays {
public:
    std::map<QString, ScriptedVideo> videos;
    std::atomic<bool> childStarted{false};
    // Called once a download is complete, before it is handed back.
    std::function<void()> afterDownload;
    // How a plain download fails; by default with a DownloadError.
    std::exception_ptr plainFailure;

    // Whether a plain download brings a file (into a folder of its own).
    bool servesPlainFiles = false;

    QString fetchDirect(const QUrl&, bool, std::optional<qint64>, std::stop_token,
                        const MediaDownloader::TransferProgress&) override
    {
        if (plainFailure)
            std::rethrow_exception(plainFailure);
        if (!servesPlainFiles)
            throw DownloadError(u"No plain downloads in this test."_qs);
        return writtenDownload();
    }
    bool looksLikeMedia(const QUrl&, std::stop_token) override { return false; }
    QString fetchPageText(const QUrl&, std::stop_token) override { throw DownloadError(u"No pages."_qs); }
    std::optional<QString> streamFileName(const QUrl&, std::stop_token) override { return std::nullopt; }

    DownloadResult extractAudio(const QUrl& url, std::stop_token token, const ChildProcessRunner::StartCallback& onStart,
                                const MediaDownloader::ProgressCallback& progress) override
    {
        const ScriptedVideo video = videos.at(QUrlQuery(url).queryItemValue(u"v"_qs));
        if (video.runsUntilStopped)
            test::runSleepingChildUntilStopped(token, onStart, &childStarted);
        if (video.failure)
            throw DownloadError(*video.failure);
        progress(u"[download]  50.0% of 1.00MiB"_qs);
        const QString audio = writtenDownload();
        std::optional<VideoMetadata> metadata;
        if (video.title) {
            metadata.emplace();
            metadata->title = video.title;
            metadata->extractor = video.extractor;
        }
        if (afterDownload)
            afterDownload();
        return {audio, metadata};
    }

private:
    static QString writtenDownload()
    {
        const QString folder = createAppTemporaryFolder(u"ostrel-"_qs);
        const QString audio = QDir(folder).filePath(QFileInfo(folder).fileName() + u".m4a"_qs);
        QFile file(audio);
        file.open(QIODevice::WriteOnly);
        file.write("audio");
        return audio;
    }
};

class ScriptedComments final : public CommentsDownloader {
public:
    std::optional<QString> failure;
    std::atomic<int> fetches{0};

    bool isAvailable() const override { return true; }
    FetchResult fetch(const QUrl&, const QString& title, qint64 cap, const ChildProcessRunner::StartCallback&) override
    {
        ++fetches;
        if (failure)
            throw CommentsError(*failure);
        return {u"Thread of "_qs + title + u" (cap "_qs + QString::number(cap) + u')', 37, 120};
    }
};

// One call of the file step.
struct FileStepCall {
    QString title;
    std::optional<VideoMetadata> metadata;
    bool mediaExisted = false;
    bool publishSavedID = false;
    std::stop_token token;
};

class LinkTranscriptionTest : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedWays> ways = std::make_shared<ScriptedWays>();
    std::shared_ptr<ScriptedComments> comments = std::make_shared<ScriptedComments>();
    std::shared_ptr<test::FakeProductHealthControl> health = std::make_shared<test::FakeProductHealthControl>();
    InMemoryNotificationCenter notifications;
    std::mutex callsLock;
    std::vector<FileStepCall> calls;
    // What the file step does after recording its call; by default it saves.
    std::function<bool(const FileStepCall&)> fileStep = [this](const FileStepCall&) {
        service->setProgressNote(u"Done"_qs);
        return true;
    };
    std::unique_ptr<TranscriptionService> service;

    void SetUp() override
    {
        UserDefaults::standard().setValue(u"ui.language"_qs, QJsonValue(u"en"_qs));
        SettingsKeys::onboardingDone.write(UserDefaults::standard(), true);
        MediaDownloader::setLinkAcquisitionWays(ways);
        TranscriptionService::Dependencies deps = test::transcriptionDependencies();
        deps.comments = comments;
        deps.productHealth = health;
        deps.notifications = &notifications;
        deps.linkFileStep = [this](const QString& media, const QString& title,
                                   const std::optional<VideoMetadata>& metadata, bool publishSavedID,
                                   std::stop_token token) {
            FileStepCall call{title, metadata, QFile::exists(media), publishSavedID, token};
            {
                std::lock_guard lock(callsLock);
                calls.push_back(call);
            }
            return fileStep(call);
        };
        service = std::make_unique<TranscriptionService>(deps);
    }
    void TearDown() override
    {
        test::drainMainThread();
        MediaDownloader::setLinkAcquisitionWays(nullptr);
    }

    bool transcribe(const QString& link, std::stop_token token = {})
    {
        auto run = std::async(std::launch::async, [&] { return service->transcribeLink(link, true, token); });
        return run.get();
    }
    std::vector<FileStepCall> fileStepCalls()
    {
        std::lock_guard lock(callsLock);
        return calls;
    }
};

} // namespace qm::linkTranscriptionTest
