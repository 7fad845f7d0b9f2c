// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryStore.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/FakeChannelBatchController.h"
#include "services/media/VideoDownloadController.h"
#include "services/transcription/TranscriptionService.h"
#include "services/view/transcribe/TranscribePaneEnvironment.h"
#include "support/EventLoop.h"
#include "support/TemporaryHome.h"
#include "support/fakes/FakeTranscribePaneWindow.h"
#include "support/services/TranscriptionDependencies.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimeZone>
#include <QUuid>

#include <memory>
#include <stdexcept>

namespace qm::test {

// What the transcribe pane's models run over: the real transcription service
// (no engines), video download controller and a library in the test's home
// whose Trash is a folder beside it, a channel batch and window the test sets,
// in-memory settings, and a fixed "now" for the recent dates.
struct PaneFixture {
    PaneFixture()
    {
        const QString home = TemporaryHome::current().path() + u"/pane-"_qs + QUuid::createUuid().toString(QUuid::Id128);
        HistoryStore::Dependencies dependencies;
        dependencies.directory = home + u"/library"_qs;
        dependencies.mirrorDirectory = home + u"/mirror"_qs;
        dependencies.trashOperation = [trash = home + u"/trash/"_qs](const QString& path) {
            QDir().mkpath(trash);
            const QString moved = trash + QUuid::createUuid().toString(QUuid::Id128);
            if (!QFile::rename(path, moved))
                throw std::runtime_error("cannot move");
            return moved;
        };
        history = std::make_unique<HistoryStore>(dependencies);
        EXPECT_TRUE(QM_PUMP_UNTIL(!history->isLoading()));
    }

    TranscribePaneEnvironment environment()
    {
        TranscribePaneEnvironment env;
        env.transcription = &transcription.status();
        env.transcriptionJobs = &transcription.jobs();
        env.videoDownload = &videoDownload;
        env.channelBatch = &channelBatch;
        env.history = history.get();
        env.defaults = &defaults;
        env.now = [this] { return now; };
        return env;
    }

    // Adds a saved transcript at the front of the library.
    HistoryItem addItem(const QString& name, const QDateTime& createdAt, std::optional<double> end = std::nullopt,
                        std::optional<QString> language = std::nullopt, HistorySource source = HistorySource::file)
    {
        HistoryItem item;
        item.sourceName = name;
        item.sourceType = source;
        item.createdAt = createdAt;
        item.language = std::move(language);
        item.text = u"words"_qs;
        if (end) {
            HistorySegment segment;
            segment.start = 0;
            segment.end = float(*end);
            segment.text = item.text;
            item.segments = {segment};
        }
        history->insertAtFront(item);
        static_cast<void>(history->save(item));
        return item;
    }

    TranscriptionService transcription{test::transcriptionDependencies()};
    VideoDownloadController videoDownload;
    FakeChannelBatchController channelBatch;
    std::unique_ptr<HistoryStore> history;
    InMemoryUserDefaults defaults;
    FakeTranscribePaneWindow window;
    QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
};

} // namespace qm::test
