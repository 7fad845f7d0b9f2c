// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/FakeChannelBatchController.h"
#include "core/MenuBarNotifications.h"
#include "library/HistoryStore.h"
#include "models/ModelDownloadCenter.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/media/VideoDownloadController.h"
#include "services/transcription/TranscriptionService.h"
#include "services/view/transcribe/ActivityCenterEnvironment.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeListeningControl.h"
#include "support/fakes/FakeTranslationJobControl.h"
#include "support/fakes/FakeWindowRoles.h"
#include "support/services/TranscriptionDependencies.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <memory>

namespace qm::test {

// The controllers the activity center observes, over a library in a
// temporary folder and a wall clock that stands at 15:00 UTC on 17 December
// 2026 until a test moves it. Declare it before any model built over it.
struct ActivityFixture {
    // Members are initialised before this body runs, so the temporary folder already exists when
    // the library path is built from it.
    ActivityFixture()
    {
        HistoryStore::Dependencies dependencies;
        dependencies.directory = folder.path() + QStringLiteral("/library");
        history = std::make_unique<HistoryStore>(dependencies);
        // Loading finishes in the event loop, so tests start with a library that is ready. The
        // check is an EXPECT because GoogleTest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(QM_PUMP_UNTIL(!history->isLoading()));
    }

    // Hands out addresses of the fixture's own members, so the result is valid only while the
    // fixture lives. The resources pointer is not set here; a test that needs it adds its own.
    ActivityCenterEnvironment environment()
    {
        ActivityCenterEnvironment env;
        env.transcription = &transcription.status();
        env.transcriptionJobs = &transcription.jobs();
        env.history = history.get();
        env.videoDownload = &videoDownload;
        env.modelDownloads = &modelDownloads;
        env.channelBatch = &channelBatch;
        env.defaults = &defaults;
        // Reads the member at each call, so moving now also moves the clock of models already
        // built. It captures this, so the fixture must stay at its address.
        env.now = [this] { return now; };
        env.translationJobs = translationJobs;
        env.listening = listening;
        env.navigation = &navigation;
        return env;
    }

    // Declared first and so destroyed last: the history store is gone before its folder is
    // removed.
    QTemporaryDir folder;
    QDateTime now{QDate(2026, 12, 17), QTime(15, 0), Qt::UTC};
    TranscriptionService transcription{test::transcriptionDependencies()};
    std::unique_ptr<HistoryStore> history;
    VideoDownloadController videoDownload;
    ModelDownloadCenter modelDownloads;
    FakeChannelBatchController channelBatch;
    InMemoryUserDefaults defaults;
    MenuBarNotifications navigation;
    // The fixture keeps its own handle on the fake it hands out, so a test can set the fake's
    // answers, such as deletionOutcome.
    std::shared_ptr<FakeTranslationJobControl> translationJobs = std::make_shared<FakeTranslationJobControl>();
    std::shared_ptr<FakeListeningControl> listening = std::make_shared<FakeListeningControl>();
};

} // namespace qm::test
