// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view/RootViewModel.h"

#include "core/QuillmarshLog.h"
#include "core/Localization.h"

namespace qm {

// Works out which screen the main window shows from a snapshot of observed values. inputs()
// gathers the snapshot anew on each read, and static functions derive the screen, the need for
// setup and the finish-starting layer from it, so no derived result is stored that could go stale.
// The setup control, the activation gate and the onboarding flag all report through `changed`,
// which makes views read again and lets logScreen() record a new screen.
bool RootViewModel::needsSetup(const Inputs& inputs)
{
    // A model chosen after the first run and not downloaded (declined, or its
    // download failed) leaves the first run done: Models & Quality says what
    // is missing, and the window opens as usual.
    return !inputs.onboardingDone || !inputs.hasVerifiedInventory || inputs.isProfileSetupRequired;
}

RootViewModel::Screen RootViewModel::chooseScreen(const Inputs& inputs)
{
    using Phase = AdaptiveSetupControl::Phase;
    if (inputs.isTestHost)
        return Screen::empty;
    // Asked before the phase, so a scan that runs after setup is complete does not take the main
    // screen away.
    if (!needsSetup(inputs))
        return Screen::main;
    // With onboarding done and no verified inventory, phase scanning gives componentCheck, while a
    // phase other than idle or scanning gives setup. During a first run both give setup.
    const bool checking = inputs.phase == Phase::idle || inputs.phase == Phase::scanning;
    if (inputs.onboardingDone && !inputs.hasVerifiedInventory && checking)
        return Screen::componentCheck;
    return Screen::setup;
}

bool RootViewModel::showsFinishStarting(const Inputs& inputs)
{
    return !inputs.isTestHost && !needsSetup(inputs) &&
           inputs.activation == UserRuntimeActivationGate::State::degraded;
}

RootViewModel::RootViewModel(AdaptiveSetupControl* setup, UserRuntimeActivationGate* gate, bool isTestHost,
                             QObject* parent)
    : QObject(parent), m_setup(setup), m_gate(gate), m_isTestHost(isTestHost)
{
    if (setup)
        connect(setup, &AdaptiveSetupControl::changed, this, &RootViewModel::changed);
    if (gate)
        connect(gate, &UserRuntimeActivationGate::stateChanged, this, &RootViewModel::changed);
    // Logging hangs on the signal and not on a setter, so changes that come from the setup control
    // or the gate are recorded too.
    connect(this, &RootViewModel::changed, this, &RootViewModel::logScreen);
}

// One line each time the screen changes: where a start-up went is read from the log.
void RootViewModel::logScreen()
{
    const QString name = screenName();
    // `changed` also fires when the screen stays the same, for example when only the gate's state
    // moves.
    if (name == m_loggedScreen)
        return;
    m_loggedScreen = name;
    QuillmarshLog::app.info(QStringLiteral("Root view shows %1").arg(name));
}

void RootViewModel::setOnboardingDone(bool done)
{
    if (m_onboardingDone == done)
        return;
    m_onboardingDone = done;
    emit changed();
}

void RootViewModel::setOnboarding(OnboardingModel* onboarding)
{
    if (m_onboarding == onboarding)
        return;
    m_onboarding = onboarding;
    emit onboardingChanged();
}

RootViewModel::Inputs RootViewModel::inputs() const
{
    Inputs inputs;
    inputs.isTestHost = m_isTestHost;
    inputs.onboardingDone = m_onboardingDone;
    // Without a setup control, or after it is destroyed, the defaults of Inputs stand:
    // hasVerifiedInventory stays false, so setup is needed. The state is fetched once, so the
    // three fields come from the same moment.
    if (m_setup) {
        const AdaptiveSetupControl::State setup = m_setup->state();
        inputs.hasVerifiedInventory = setup.hasVerifiedInventory;
        inputs.phase = setup.phase;
        inputs.isProfileSetupRequired = setup.isProfileSetupRequired;
    }
    if (m_gate)
        inputs.activation = m_gate->state();
    return inputs;
}

QString RootViewModel::screenName() const
{
    switch (screen()) {
    case Screen::empty: return QStringLiteral("empty");
    case Screen::componentCheck: return QStringLiteral("componentCheck");
    case Screen::setup: return QStringLiteral("setup");
    case Screen::main: return QStringLiteral("main");
    }
    return {};
}

void RootViewModel::continueStarting()
{
    emit continueStartingRequested();
}

void RootViewModel::rootViewAppeared()
{
    emit appeared();
}

void RootViewModel::rootViewDisappeared()
{
    emit disappeared();
}

} // namespace qm
