// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/activation/ActivationHost.h"
#include "app/application/AppDelegate.h"
#include "app/tray/MenuBarController.h"
#include "base/WorkPool.h"
#include "app/application/AppModules.h"
#include "core/AppContext.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "llm/LlmWiring.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QQmlApplicationEngine;

namespace qm {

class AppObjects;
struct AssistantToolServices;
class AssistantToolServicesBinding;
struct LlmModule;
struct ServicesModule;
class AdaptiveSetupController;
class DictationPermissions;
class OnboardingModel;
class ApplicationShell;
class MenuBarStatusItem;
class RootViewModel;
class RuntimeActivationSteps;
class UpdaterService;
class UserDefaults;
class UserRuntimeActivationGate;

// The application object: created once by the entry point, it prepares the
// process, owns the runtime activation gate for the life of the process,
// binds the controllers the root view observes, decides when the runtime
// activation may start and shows the main window. It hands the roles around
// through its `AppContext`, which each area's wiring function fills in turn.
class LanterwickApp : public QObject, private ActivationHost {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
public:
    // What a test replaces; everything left empty is the real thing.
    struct Options {
        UserDefaults* defaults = nullptr;
        bool forceTestHost = false;
        UpdaterService* updater = nullptr;
        // Creates the drawn status item of the menu-bar item; by default the
        // tray icon where the desktop has a tray.
        std::function<std::unique_ptr<MenuBarStatusItem>(MenuBarController*)> makeStatusItem;
        // The alerts, the end of the event loop and the main window; by default this desktop's.
        ApplicationShell* shell = nullptr;
        // The adaptive setup the application waits for; by default the one the
        // areas' wiring put into the context.
        std::shared_ptr<AdaptiveSetupControl> adaptiveSetup;
        // The language model's runtime and pack files; by default llama.cpp
        // and the verified packs.
        LlmWiringOverrides languageModel;
    };

    explicit LanterwickApp(QObject* parent = nullptr);
    explicit LanterwickApp(Options options, QObject* parent = nullptr);
    ~LanterwickApp() override;

    // Loads the root view and shows the main window; false when it cannot load.
    bool showMainWindow();
    QQmlApplicationEngine* engine() const { return m_engine.get(); }

    // True while onboarding, the verified inventory or the adaptive setup is missing.
    bool needsSetup() const;
    // Starts the runtime activation when setup is complete. `token` stops the
    // run (the launch task's, when the root view goes away).
    void activateRuntimeIfReady(std::stop_token token = {});

    // The commands of the application menu.
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void showHelpAndFeedback();
    Q_INVOKABLE void quit();
    // The session ends: quits without waiting on any question.
    void quitForSession();
    bool canCheckForUpdates() const;
    // Help and feedback are part of this build (not the stand-in that opens nothing).
    bool canShowHelpAndFeedback() const;

    UserRuntimeActivationGate& runtimeActivation() const { return *m_runtimeActivation; }
    // The adaptive setup the application, the root view and the main window
    // observe: the context's when the application object was made.
    AdaptiveSetupControl& adaptiveSetup() const { return *m_adaptiveSetup; }
    RootViewModel& rootViewModel() const { return *m_rootViewModel; }
    AppDelegate& appDelegate() const { return *m_appDelegate; }
    UpdaterService& updater() const { return *m_updater; }
    // The roles, as the wiring functions left them; a test may replace one
    // before the object that calls it is used.
    AppContext& context() { return m_context; }
    // The services the assistant's tools run over, as its root built them.
    const AssistantToolServices& assistantToolServices() const;
    bool onboardingDone() const { return m_onboardingDone; }
    bool isTestHost() const { return m_isTestHost; }

    static constexpr int defaultWidth = 1180;
    static constexpr int defaultHeight = 760;
    static constexpr int minimumWidth = 1100;
    static constexpr int minimumHeight = 620;

signals:
    void canCheckForUpdatesChanged();

private:
    void launchTask();
    void rootViewDisappeared();
    void readOnboardingDone();
    void wireAreas();
    void wireAskBarWithItsQuestion(const LlmModule& llm, const ServicesModule& services);
    void wireDictationShell(const ServicesModule& services);
    void makeOnboarding(AdaptiveSetupController* controller);
    // Starts the activation when the setup's phase becomes `installed` after onboarding.
    void sweepLeftovers();
    void adaptiveSetupChanged();
    // ActivationHost
    void activateUpdater() override;
    bool hasMenuBar() const override;
    void installMenuBar() override;

    Options m_options;
    AppContext m_context;
    std::optional<AppModules> m_modules;
    std::unique_ptr<AppObjects> m_objects;
    AssistantToolServicesBinding* m_assistantTools = nullptr;
    std::unique_ptr<ApplicationShell> m_ownShell;
    ApplicationShell* m_shell = nullptr;
    UserDefaults& m_defaults;
    bool m_isTestHost = false;
    bool m_onboardingDone = false;
    UpdaterService* m_updater = nullptr;
    std::unique_ptr<UserRuntimeActivationGate> m_runtimeActivation;
    std::shared_ptr<AdaptiveSetupControl> m_adaptiveSetup;
    AdaptiveSetupControl::Phase m_adaptiveSetupPhase = AdaptiveSetupControl::Phase::idle;
    std::unique_ptr<AppDelegate> m_appDelegate;
    std::unique_ptr<DictationPermissions> m_permissions;
    std::unique_ptr<OnboardingModel> m_onboarding;
    std::unique_ptr<RootViewModel> m_rootViewModel;
    std::unique_ptr<RuntimeActivationSteps> m_steps;
    std::unique_ptr<std::stop_source> m_launchStop;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // The Ask bar's questions (a replaced one may still be ending while the
    // next runs) and its answer's file checks. Last: it drains before the
    // engines and objects its jobs reach go.
    WorkPool m_askBarWork{4};
    // The start's sweep of what killed runs left in the temporary folder.
    WorkPool m_startSweep;
};

} // namespace qm
