// SPDX-License-Identifier: GPL-3.0-or-later
// The Whisper model host's engine: the load under the model gate, lease and
// deadline, the download report, and the eviction hook.
#include "services/transcription/WhisperModelHost.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/MainThread.h"
#include "base/OneShot.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"
#include "models/ModelDownloadCenter.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalWorkerLoadTransaction.h"
#include "services/transcription/SpeechEngineTimeout.h"
#include "services/transcription/TranscriptionStatus.h"
#include "speech/whisper/WhisperEngine.h"
#include "speech/whisper/WhisperEngineBackend.h"

#include <thread>

namespace qm {

namespace {

using namespace std::chrono_literals;

constexpr auto loadDeadline = std::chrono::minutes(20);
constexpr qint64 footprintFloor = 167'772'160;

} // namespace

void WhisperModelHost::showWhisperDownloadProgress(const RegionalModelDownloader::DownloadProgress& report)
{
    const qint64 done = std::max<qint64>(report.completedBytes, 0);
    // The sizes in the units every download size is shown in.
    if (report.totalBytes < 1) {
        setEngineNote(formatPlaceholders(localizedFromDefaults(u"Downloading speech engine… %@"_qs),
                                         {localizedDataSize(done)}));
        return;
    }
    setEngineNote(formatPlaceholders(localizedFromDefaults(u"Downloading speech engine… %@ of %@"_qs),
                                     {localizedDataSize(done), localizedDataSize(report.totalBytes)}));
    const double fraction = std::min(1.0, double(done) / double(report.totalBytes));
    ModelDownloadCenter* center = &downloadCenter();
    postToMainThread([center, fraction] {
        center->update(QString::fromLatin1(whisperItemID), fraction, QString());
    });
}

LocalWorkerDescriptor WhisperModelHost::speechWorkerDescriptor(const QString& modelName)
{
    const qint64 expected = expectedDownloadBytes(modelName);
    const auto a = std::uint64_t(expected > footprintFloor ? expected : footprintFloor);
    LocalWorkerDescriptor descriptor;
    descriptor.id = LocalWorkerID(QString::fromLatin1(speechWorkerID));
    descriptor.capability = LocalCapability::speech;
    descriptor.ownership = LocalWorkerOwnership::inProcess;
    descriptor.footprint = {a + a / 3, 2 * a, a, 0};
    descriptor.retention = LocalWorkerRetention::interactiveWarm;
    std::weak_ptr<WhisperModelHost> self = m_self;
    descriptor.unload = [self] {
        const auto service = self.lock();
        return service ? service->unloadWhisperEngine() : true;
    };
    return descriptor;
}

std::shared_ptr<WhisperEngine> WhisperModelHost::loadWhisperEngine(const WhisperEngineConfiguration& configuration,
                                                                       const QString& modelName, std::stop_token token)
{
    ModelGate::Permit gate(m_modelGate, token);
    const LocalWorkerDescriptor descriptor = speechWorkerDescriptor(modelName);
    {
        std::lock_guard lock(m_mutex);
        if (m_whisper && m_loadedWhisperModelName == modelName) {
            registry().coordinator().registerWorker(descriptor, true);
            return m_whisper;
        }
    }
    if (takeOutEngine())
        markSpeechWorkerUnloaded();
    std::shared_ptr<LocalWorkerLoadTransaction> transaction;
    std::shared_ptr<WhisperEngine> engine;
    try {
        transaction = registerSpeechWorker(descriptor, token);
        engine = raceEngineLoad(configuration, token);
        throwIfCancelled(token);
        {
            std::lock_guard lock(m_mutex);
            m_whisper = engine;
            m_loadedWhisperModelName = modelName;
        }
        if (transaction)
            transaction->commit(std::nullopt, token);
        return engine;
    } catch (...) {
        const bool dropped = takeOutEngine() != nullptr;
        if (transaction)
            transaction->abort();
        if (dropped)
            markSpeechWorkerUnloaded();
        throw;
    }
}

std::shared_ptr<LocalWorkerLoadTransaction> WhisperModelHost::registerSpeechWorker(
    const LocalWorkerDescriptor& descriptor, std::stop_token token)
{
    auto transaction = registry().registerWorker(descriptor, false, token);
    if (transaction)
        return transaction;
    // The coordinator still counts the worker as resident: tell it the model
    // is gone and ask once more, whatever that answers.
    markSpeechWorkerUnloaded();
    return registry().registerWorker(descriptor, false, token);
}

std::shared_ptr<WhisperEngine> WhisperModelHost::raceEngineLoad(const WhisperEngineConfiguration& configuration,
                                                                    std::stop_token token)
{
    OneShot<std::shared_ptr<WhisperEngine>> first;
    std::stop_source creationStop;
    std::stop_source deadlineStop;
    const std::shared_ptr<WhisperEngineBackend> backend = m_deps.backend;
    Clock& deadlineClock = clock();
    {
        std::jthread creation([&, backend] {
            try {
                first.resume(backend->create(configuration, creationStop.get_token()));
            } catch (...) {
                first.fail(std::current_exception());
            }
        });
        std::jthread deadline([&] {
            try {
                cancellableSleep(loadDeadline, deadlineStop.get_token(), deadlineClock);
                first.fail(std::make_exception_ptr(SpeechEngineTimeout()));
            } catch (const CancellationError&) {
                first.fail(std::current_exception());
            }
        });
        std::stop_callback cancelBoth(token, [&] {
            creationStop.request_stop();
            deadlineStop.request_stop();
        });
        try {
            first.wait();
        } catch (...) {
        }
        // Whichever finished first, the other is stopped and waited for.
        creationStop.request_stop();
        deadlineStop.request_stop();
    }
    return first.wait();
}

std::shared_ptr<WhisperEngine> WhisperModelHost::takeOutEngine()
{
    std::lock_guard lock(m_mutex);
    m_loadedWhisperModelName.reset();
    return std::exchange(m_whisper, nullptr);
}

void WhisperModelHost::markSpeechWorkerUnloaded()
{
    try {
        registry().coordinator().markUnloaded(LocalWorkerID(QString::fromLatin1(speechWorkerID)));
    } catch (...) {
    }
}

bool WhisperModelHost::unloadWhisperEngine()
{
    ModelGate::Permit gate(m_modelGate);
    std::lock_guard lock(m_mutex);
    m_whisper.reset();
    m_loadedWhisperModelName.reset();
    m_status.change([](TranscriptionState& s) { s.whisperReady = false; });
    return true;
}

} // namespace qm
