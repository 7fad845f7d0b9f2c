// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/FakeSystemAudioSource.h"
#include "services/capture/SystemAudioCaptureController.h"
#include "support/EventLoop.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qm::test {

// A capture controller over a sound server in memory, with helpers that run
// its asynchronous starts to their end.
struct CaptureFixture {
    std::shared_ptr<FakeSystemAudioSource> source = std::make_shared<FakeSystemAudioSource>();
    SystemAudioCaptureController capture{source};

    // Starts recording the whole system and waits until it records.
    void startRecording()
    {
        bool done = false;
        capture.toggleAllSystemAudio([&] { done = true; });
        ASSERT_TRUE(QM_PUMP_UNTIL(done));
        ASSERT_TRUE(capture.isRecording());
    }

    // Lists sound clients with these ids, as the server reports them.
    void runClients(const QStringList& ids)
    {
        QList<SystemAudioClient> clients;
        for (const QString& id : ids) {
            SystemAudioClient client;
            client.appID = id;
            client.name = id;
            client.ownsPlayback = true;
            clients.append(client);
        }
        source->setClients(clients);
        ASSERT_TRUE(QM_PUMP_UNTIL(capture.runningBundleIDs().size() == ids.size()));
    }
};

} // namespace qm::test
