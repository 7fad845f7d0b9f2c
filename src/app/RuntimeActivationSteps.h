#pragma once

#include "app/RuntimeActivationServices.h"
#include "app/UserRuntimeActivationGate.h"

#include <QJsonObject>

#include <memory>

namespace qm {

class UserDefaults;

// The step performer of the runtime activation: performs one named step with
// the application's objects (reached through `RuntimeActivationServices`),
// testing each step's setting first. A step whose setting is off does nothing
// and still completes. Main thread only.
class RuntimeActivationSteps {
public:
    // `defaults` holds the settings and "telemetry.hasLaunchedBefore";
    // `bundleInfo` is the application package's information dictionary.
    RuntimeActivationSteps(RuntimeActivationServices services, UserDefaults& defaults, QJsonObject bundleInfo);

    void runStep(UserRuntimeActivationStep step, UserRuntimeActivationGate::StepDone done);
    // The performer to hand to `UserRuntimeActivationGate::activate`; it refers
    // to this object, which must outlive the run.
    UserRuntimeActivationGate::StepPerformer performer();

    // The body of `recordLaunchTelemetry`.
    void recordLaunchTelemetry();
    // The body of `prepareSpeechAndBackgroundServices`: the eight sub-steps in
    // order; `done` runs once the speech model preparation has returned and the
    // remaining sub-steps have run.
    void prepareSpeechAndBackgroundServices(std::function<void()> done);

    RuntimeActivationServices& services() { return m_services; }

private:
    void sweepTemporaryFiles();
    void registerAskHotkey();
    void installFeatureMenu();
    void startBackgroundServicesAfterModel();
    QString bundleString(const QString& key) const;

    RuntimeActivationServices m_services;
    UserDefaults& m_defaults;
    // Lets a model preparation that ends after this object is gone do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QJsonObject m_bundleInfo;
};

} // namespace qm
