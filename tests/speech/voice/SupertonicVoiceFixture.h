// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "models/SupplyChainManifest.h"
#include "platform/audio/NullAudioOutput.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "speech/server/SpeechTelemetry.h"
#include "speech/voice/SupertonicTTS.h"
#include "speech/voice/TestCatalog.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qm::test {

// Usage events kept in order, from any thread.
class RecordingTelemetry final : public SpeechTelemetry {
public:
    struct Event {
        QString name;
        Numbers numbers;
        Tags tags;
    };

    void record(const QString& name, const Numbers& numbers, const Tags& tags) override;
    std::vector<Event> events() const;
    QStringList names() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
};

// A local voice over the test pack in an upstream folder (voices F1 and M1,
// every file pinned to what was written), with its own resource coordinator,
// a null audio output, a manual clock and the engine's synthesis watched.
class SupertonicVoiceFixture : public ::testing::Test {
protected:
    struct Published {
        SupertonicState state;
        QString errorMessage;
    };
    // One chunk as the synthesis saw it.
    struct Synthesised {
        QString text;
        QString language;
        int steps = 0;
        float speed = 0;
    };

    void SetUp() override;
    void TearDown() override;

    QString folder() const { return m_home.filePath(QStringLiteral("supertonic")); }
    std::unique_ptr<SupertonicTTS> voice(std::uint64_t memory = 16ULL * 1'073'741'824ULL);

    std::vector<SupertonicState> states() const;
    std::vector<Published> published() const;
    std::vector<Synthesised> synthesised() const;
    bool isResident() const;

    // Completes the oldest buffer the output holds, counting it.
    bool completeNext();
    // Makes the synthesis of chunk `index` (from 0) wait for `release`.
    void holdChunk(int index);
    void releaseChunk();

    QTemporaryDir m_home;
    TestCatalog m_catalog{m_home.path()};
    SupplyChainManifest::ArtifactSet m_pins;
    QStringList m_checked;
    ManualClock m_clock;
    RecordingTelemetry m_telemetry;
    std::shared_ptr<NullAudioOutput> m_output = std::make_shared<NullAudioOutput>();
    RegionalInstallFlights* m_installer = nullptr;

    std::shared_ptr<LocalComputeCoordinator> m_compute;
    std::shared_ptr<LocalResourceCoordinator> m_coordinator;
    std::unique_ptr<LocalEngineResourceRegistry> m_registry;

    // Chunks whose synthesis began while four or more buffers were unplayed.
    std::atomic<int> m_overrun{0};
    std::atomic<int> m_synthesisBegun{0};
    std::atomic<int> m_completed{0};
    std::atomic<bool> m_heldChunkEntered{false};
    // When set, every synthesis fails with these words, as an engine's error.
    std::optional<QString> m_synthesisFailure;

private:
    mutable std::mutex m_mutex;
    std::vector<Published> m_published;
    std::vector<Synthesised> m_synthesised;
    int m_heldChunk = -1;
    std::promise<void> m_release;
    std::shared_future<void> m_released;
};

} // namespace qm::test
