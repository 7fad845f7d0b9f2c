// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelsPaneStatus.h"

#include "ModelsPaneJobs.h"
#include "ModelsPaneReadings.h"
#include "PaneWork.h"
#include "base/ThreadContract.h"
#include "core/settings/AppSettings.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "speech/gigaam/GigaAMMultilingualMode.h"

#include <memory>
#include <utility>

namespace qm {

namespace {

using Phase = AdaptiveSetupController::Phase;

// Keeps the pane's eight readiness flags current without blocking the main thread. Each refresh
// checks its collaborators and takes what it needs from the settings on the main thread, sends
// blocking reads to a worker through readThenApply, and stores the results through setFlag, which
// signals only real changes. An optional callback runs after the flags are written, so refreshes
// can be chained; it also runs when a refresh ends early, but not when the object is gone before
// the worker's result arrives. whenNotScanning holds work back until the setup controller leaves
// its scanning phase.
void call(const std::function<void()>& done)
{
    // The refresh methods default `done` to an empty std::function, and invoking an empty one
    // throws std::bad_function_call.
    if (done)
        done();
}

} // namespace

ModelsPaneStatus::ModelsPaneStatus(const ModelsPaneContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    QM_EXPECT_MAIN_THREAD();
    // Any finished job may have changed what is installed or loaded.
    if (m_context.jobs) {
        // The streaming-engine check is chained as the callback, so it starts only after the
        // speech-server flags are written.
        connect(m_context.jobs, &ModelsPaneJobs::refreshTickChanged, this,
                [this] { refreshSpeechServer([this] { refreshStreamingEngine(); }); });
    }
    if (m_context.settings) {
        // This serves switching off as well: the server is then not asked, and the default
        // readiness values clear both server flags.
        connect(m_context.settings, &AppSettings::qwenSpeechPackEnabledChanged, this,
                [this] { refreshSpeechServer(); });
    }
    // Only the streaming engine is checked here. The speech-server flags wait for a show, a tick
    // or a settings change, and the regional flags for refreshRegionalPacks.
    refreshStreamingEngine();
}

ModelsPaneStatus::~ModelsPaneStatus() = default;

// Call sites name Result explicitly because it cannot be deduced from a lambda passed as a
// std::function. `read` runs on a worker and may still be running when this object is destroyed,
// so it must capture values or shared ownership, not `this`.
template <typename Result>
void ModelsPaneStatus::readThenApply(std::function<Result()> read,
                                     std::function<void(ModelsPaneStatus&, Result)> apply)
{
    // Passing `this` as the receiver is what allows the second lambda to hold a raw pointer: the
    // result is dropped once the receiver is gone.
    runPaneWork(m_context.workPool(), this, std::move(read),
                [this, apply = std::move(apply)](Result result) { apply(*this, result); });
}

void ModelsPaneStatus::setFlag(bool ModelsPaneStatus::*flag, bool value)
{
    if (this->*flag == value)
        return;
    // Stored before the signal, so a listener reads the new value. Flags are set one at a time: if
    // two change in one refresh, `changed` fires twice, and at the first signal the second flag
    // still has its old value.
    this->*flag = value;
    emit changed();
}

void ModelsPaneStatus::refreshSpeechServer(std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    // This copy is captured by the worker's lambda and keeps the readings alive until the read
    // ends, even if the pane is closed meanwhile.
    std::shared_ptr<ModelsPaneReadings> readings = m_context.readings;
    if (!readings || !m_context.settings) {
        call(done);
        return;
    }
    struct Reading {
        ModelsPaneReadings::SpeechServerFiles files;
        ModelsPaneReadings::SpeechServerReadiness readiness;
    };
    // Values other than the large packs' exact names select the compact packs.
    const bool largeRecognition = m_context.settings->qwenASRModeRaw() == u"quality";
    const bool largeVoice = m_context.settings->qwenTTSModeRaw() == u"studio";
    // The settings are read here, on the main thread, so the worker sees one fixed set of choices
    // even if the user changes them during the read.
    const bool askServer = m_context.settings->qwenSpeechPackEnabled();
    readThenApply<Reading>(
        [readings, largeRecognition, largeVoice, askServer] {
            Reading reading;
            reading.files = readings->speechServerFiles(largeRecognition, largeVoice);
            if (askServer)
                reading.readiness = readings->speechServerReadiness();
            return reading;
        },
        [done](ModelsPaneStatus& self, Reading reading) {
            self.setFlag(&ModelsPaneStatus::m_speechRuntimeReady, reading.files.runtimeReady);
            self.setFlag(&ModelsPaneStatus::m_recognitionPackDownloaded, reading.files.recognitionPackDownloaded);
            self.setFlag(&ModelsPaneStatus::m_voicePackDownloaded, reading.files.voicePackDownloaded);
            self.setFlag(&ModelsPaneStatus::m_serverRecognitionReady, reading.readiness.recognitionReady);
            self.setFlag(&ModelsPaneStatus::m_serverVoiceReady, reading.readiness.voiceReady);
            call(done);
        });
}

void ModelsPaneStatus::refreshStreamingEngine(std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    std::shared_ptr<ModelsPaneReadings> readings = m_context.readings;
    if (!readings) {
        call(done);
        return;
    }
    // Models already in memory count as ready without a look at their files. This call belongs on
    // the main thread, so it stays outside the worker's lambda.
    if (readings->isStreamingEngineLoaded()) {
        setFlag(&ModelsPaneStatus::m_streamingEngineReady, true);
        call(done);
        return;
    }
    // The last verified scan already judged the files: no need to read them again.
    if (m_context.adaptive && m_context.adaptive->hasVerifiedInventory()) {
        // The scan's verdict is taken either way: a negative one clears the flag without starting
        // a file check.
        setFlag(&ModelsPaneStatus::m_streamingEngineReady, m_context.adaptive->isNemotronVerifiedAtLastScan());
        call(done);
        return;
    }
    readThenApply<bool>([readings] { return readings->streamingEngineFilesVerified(); },
                        [done](ModelsPaneStatus& self, bool ready) {
                            self.setFlag(&ModelsPaneStatus::m_streamingEngineReady, ready);
                            call(done);
                        });
}

void ModelsPaneStatus::refreshRegionalPacks(std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    std::shared_ptr<ModelsPaneReadings> readings = m_context.readings;
    if (!readings) {
        call(done);
        return;
    }
    readThenApply<std::pair<bool, bool>>(
        [readings] {
            // Both results travel back in one pair, compact first, and the apply step below relies
            // on that order.
            const bool compact = readings->isRegionalPackInstalled(false);
            // The large pack needs more memory than smaller computers have,
            // whatever files are present.
            const bool large =
                readings->physicalMemoryBytes() >= maximumModelMemoryBytes && readings->isRegionalPackInstalled(true);
            return std::pair(compact, large);
        },
        [done](ModelsPaneStatus& self, std::pair<bool, bool> ready) {
            self.setFlag(&ModelsPaneStatus::m_compactRegionalPackReady, ready.first);
            self.setFlag(&ModelsPaneStatus::m_largeRegionalPackReady, ready.second);
            call(done);
        });
}

void ModelsPaneStatus::whenNotScanning(std::function<void()> then, std::stop_token stop)
{
    QM_EXPECT_MAIN_THREAD();
    AdaptiveSetupController* adaptive = m_context.adaptive;
    // Having no controller counts as not scanning. If `stop` is already requested, `then` is
    // dropped without any notice to the caller.
    if (!adaptive || adaptive->phase() != Phase::scanning) {
        if (!stop.stop_requested())
            call(then);
        return;
    }
    // One-shot: the connection removes itself at the first phase other than scanning.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(adaptive, &AdaptiveSetupController::phaseChanged, this,
                          [adaptive, connection, then = std::move(then), stop] {
                              if (adaptive->phase() == Phase::scanning)
                                  return;
                              // The handle is shared because connect returns it only after the
                              // lambda has been built. Disconnecting before `then` runs keeps a
                              // phase change caused by `then` from running it a second time.
                              QObject::disconnect(*connection);
                              if (!stop.stop_requested())
                                  call(then);
                          });
}

void ModelsPaneStatus::refreshOnShow(std::stop_token stop)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_context.adaptive && !m_context.adaptive->hardware())
        m_context.adaptive->rescan();
    // Comes after the rescan request because whenNotScanning judges the phase at the moment it is
    // called; asked earlier, it could refresh from the state before the scan.
    whenNotScanning([this] { refreshStreamingEngine(); }, stop);
    refreshSpeechServer();
}

void ModelsPaneStatus::rescanAndRefresh()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_context.adaptive)
        m_context.adaptive->rescan();
    // No stop token is passed, so leaving the pane does not drop this refresh. The tick comes last
    // and makes the constructor's connection refresh the server and the engine once more; that
    // path bumps no tick, so it ends there.
    whenNotScanning([this] {
        refreshStreamingEngine([this] {
            if (m_context.jobs)
                m_context.jobs->bumpRefreshTick();
        });
    });
}

} // namespace qm
