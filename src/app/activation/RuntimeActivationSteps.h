// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/activation/UserRuntimeActivationGate.h"
#include "base/WorkPool.h"

#include <QDateTime>
#include <QJsonObject>

#include <memory>

namespace qm {

class ActivationHost;
class UserDefaults;
struct AppContext;

// The step performer of the runtime activation: performs one named step with
// the application's roles (`AppContext`) and its own objects (`ActivationHost`),
// testing each step's setting first. A step whose setting is off does nothing
// and still completes. A step that called a role whose feature is not part of
// this build says so in the log and ends skipped rather than completed.
// Main thread only.
class RuntimeActivationSteps {
public:
    // `context` and `host` outlive this object; `defaults` holds the settings and
    // "telemetry.hasLaunchedBefore"; `bundleInfo` is the application package's
    // information dictionary.
    RuntimeActivationSteps(const AppContext& context, ActivationHost& host, UserDefaults& defaults,
                           QJsonObject bundleInfo);
    ~RuntimeActivationSteps();

    void runStep(UserRuntimeActivationStep step, UserRuntimeActivationGate::StepDone done);
    // The performer to hand to `UserRuntimeActivationGate::activate`; it refers
    // to this object, which must outlive the run.
    UserRuntimeActivationGate::StepPerformer performer();

    // The body of `recordLaunchTelemetry`.
    void recordLaunchTelemetry();

private:
    class Use;
    void runImmediateStep(UserRuntimeActivationStep step, Use& use);
    void sweepTemporaryFiles(const std::shared_ptr<Use>& use, UserRuntimeActivationGate::StepDone done);
    void registerAskHotkey(Use& use);
    void recordLaunchTelemetry(Use& use);
    void prepareSpeechAndBackgroundServices(const std::shared_ptr<Use>& use, std::function<void()> done);
    void startBackgroundServicesAfterModel(Use& use);
    QString bundleString(const QString& key) const;

    const AppContext& m_context;
    ActivationHost& m_host;
    UserDefaults& m_defaults;
    // Lets a model preparation that ends after this object is gone do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QJsonObject m_bundleInfo;
    // When this run began, as near as its steps know: the activation's sweep
    // keeps everything modified since, which this run may still be writing.
    const QDateTime m_runStart = QDateTime::currentDateTimeUtc();
    // The activation's temporary-file sweep, off the main thread.
    WorkPool m_sweep;
    // The fast engine's prewarm, off the main thread; declared last, so
    // destroying this object waits for a prewarm still running before the
    // rest goes. The job holds the engine it prewarms.
    WorkPool m_prewarm;
};

} // namespace qm
