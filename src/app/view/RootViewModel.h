// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/activation/UserRuntimeActivationGate.h"
#include "app/view/onboarding/OnboardingModel.h"
#include "core/roles/AdaptiveSetupControl.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace qm {

// Decides what the main window shows: nothing under a test host, the component
// check or the first-run setup while setup is incomplete, otherwise the main
// window's content, with the "finish starting" layer on top while the runtime
// activation is degraded. It follows the observed values alone, and holds the
// texts of those screens in the interface language.
class RootViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application object")
    Q_PROPERTY(Screen screen READ screen NOTIFY changed)
    Q_PROPERTY(QString screenName READ screenName NOTIFY changed)
    Q_PROPERTY(bool showsFinishStarting READ showsFinishStarting NOTIFY changed)
    Q_PROPERTY(int onboardingInitialStep READ onboardingInitialStep NOTIFY changed)
    Q_PROPERTY(bool needsSetup READ needsSetup NOTIFY changed)
    Q_PROPERTY(qm::OnboardingModel* onboarding READ onboarding NOTIFY onboardingChanged)
public:
    enum class Screen { empty, componentCheck, setup, main };
    Q_ENUM(Screen)

    // Everything the choice depends on.
    struct Inputs {
        bool isTestHost = false;
        bool onboardingDone = false;
        bool hasVerifiedInventory = false;
        AdaptiveSetupControl::Phase phase = AdaptiveSetupControl::Phase::idle;
        bool isProfileSetupRequired = false;
        UserRuntimeActivationGate::State activation = UserRuntimeActivationGate::State::setupOnly;
    };
    static bool needsSetup(const Inputs& inputs);
    static Screen chooseScreen(const Inputs& inputs);
    static bool showsFinishStarting(const Inputs& inputs);
    // The first-run flow opens at its last step (index 2) once onboarding is done.
    static int onboardingInitialStep(const Inputs& inputs) { return inputs.onboardingDone ? 2 : 0; }

    RootViewModel(AdaptiveSetupControl* setup, UserRuntimeActivationGate* gate, bool isTestHost,
                  QObject* parent = nullptr);

    void setOnboardingDone(bool done);
    // The first-run flow the setup screen hosts; none shows the bare setup title.
    OnboardingModel* onboarding() const { return m_onboarding; }
    void setOnboarding(OnboardingModel* onboarding);
    Inputs inputs() const;

    Screen screen() const { return chooseScreen(inputs()); }
    // "empty", "componentCheck", "setup" or "main", for the view.
    QString screenName() const;
    bool showsFinishStarting() const { return showsFinishStarting(inputs()); }
    int onboardingInitialStep() const { return onboardingInitialStep(inputs()); }
    bool needsSetup() const { return needsSetup(inputs()); }

    // The "Continue starting" button.
    Q_INVOKABLE void continueStarting();
    // The window that hosts the root view appeared or went away.
    Q_INVOKABLE void rootViewAppeared();
    Q_INVOKABLE void rootViewDisappeared();

signals:
    void changed();
    void onboardingChanged();
    void continueStartingRequested();
    void appeared();
    void disappeared();

private:
    void logScreen();

    QPointer<AdaptiveSetupControl> m_setup;
    QPointer<UserRuntimeActivationGate> m_gate;
    bool m_isTestHost = false;
    bool m_onboardingDone = false;
    QPointer<OnboardingModel> m_onboarding;
    QString m_loggedScreen;
};

} // namespace qm
