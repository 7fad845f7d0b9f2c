#pragma once

#include "app/AdaptiveSetupBridge.h"
#include "app/UserRuntimeActivationGate.h"

#include <QObject>
#include <QPointer>

namespace qm {

// Decides what the main window shows: nothing under a test host, the component
// check or the first-run setup while setup is incomplete, otherwise the main
// window's content, with the "finish starting" layer on top while the runtime
// activation is degraded. It follows the observed values alone.
class RootViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(Screen screen READ screen NOTIFY changed)
    Q_PROPERTY(QString screenName READ screenName NOTIFY changed)
    Q_PROPERTY(bool showsFinishStarting READ showsFinishStarting NOTIFY changed)
    Q_PROPERTY(int onboardingInitialStep READ onboardingInitialStep NOTIFY changed)
    Q_PROPERTY(bool needsSetup READ needsSetup NOTIFY changed)
    Q_PROPERTY(int languageRevision READ languageRevision NOTIFY languageChanged)
public:
    enum class Screen { empty, componentCheck, setup, main };
    Q_ENUM(Screen)

    // Everything the choice depends on.
    struct Inputs {
        bool isTestHost = false;
        bool onboardingDone = false;
        bool hasVerifiedInventory = false;
        AdaptiveSetupBridge::Phase phase = AdaptiveSetupBridge::Phase::idle;
        bool isSetupRequired = false;
        UserRuntimeActivationGate::State activation = UserRuntimeActivationGate::State::setupOnly;
    };
    static bool needsSetup(const Inputs& inputs);
    static Screen chooseScreen(const Inputs& inputs);
    static bool showsFinishStarting(const Inputs& inputs);
    // The first-run flow opens at its last step (index 2) once onboarding is done.
    static int onboardingInitialStep(const Inputs& inputs) { return inputs.onboardingDone ? 2 : 0; }

    RootViewModel(AdaptiveSetupBridge* setup, UserRuntimeActivationGate* gate, bool isTestHost,
                  QObject* parent = nullptr);

    void setOnboardingDone(bool done);
    Inputs inputs() const;

    Screen screen() const { return chooseScreen(inputs()); }
    // "empty", "componentCheck", "setup" or "main", for the view.
    QString screenName() const;
    bool showsFinishStarting() const { return showsFinishStarting(inputs()); }
    int onboardingInitialStep() const { return onboardingInitialStep(inputs()); }
    bool needsSetup() const { return needsSetup(inputs()); }

    // The interface text for an English key; QML re-reads its texts when
    // `languageRevision` changes.
    Q_INVOKABLE QString text(const QString& key) const;
    int languageRevision() const { return m_languageRevision; }
    void languageDidChange();

    // The "Continue starting" button.
    Q_INVOKABLE void continueStarting();
    // The window that hosts the root view appeared or went away.
    Q_INVOKABLE void rootViewAppeared();
    Q_INVOKABLE void rootViewDisappeared();

signals:
    void changed();
    void languageChanged();
    void continueStartingRequested();
    void appeared();
    void disappeared();

private:
    QPointer<AdaptiveSetupBridge> m_setup;
    QPointer<UserRuntimeActivationGate> m_gate;
    bool m_isTestHost = false;
    bool m_onboardingDone = false;
    int m_languageRevision = 0;
};

} // namespace qm
