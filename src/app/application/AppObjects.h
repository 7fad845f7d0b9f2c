// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "models/ModelsModule.h"

#include <memory>

namespace qm {

class AdaptiveSetupController;
class AppSettings;
class Appearance;
class ApplicationPackage;
class UpdaterService;

// The application object's own long-lived objects and the process-wide ones
// it works with, made after the areas' wiring: the update checker over the
// models' HTTP client and the package's information, the package, the settings
// store, the interface's appearance and the adaptive setup controller the
// services' wiring made. Each is made or looked up when first asked for, so a
// test that hands the application its own never starts the real one (the
// settings store runs its migrations on first use). It also owns the pool the
// views' long work runs on (a folder walk, a pane's reads, a model load the
// settings start), since it outlives every view. Main thread.
class AppObjects {
public:
    explicit AppObjects(const ModelsModule& models);
    ~AppObjects();
    AppObjects(const AppObjects&) = delete;
    AppObjects& operator=(const AppObjects&) = delete;

    UpdaterService& updater();
    const ApplicationPackage& package() const;
    AppSettings& settings() const;
    Appearance& appearance() const;
    // None in a build whose services' wiring made no adaptive setup.
    AdaptiveSetupController* adaptiveSetupController() const;
    // The views' pool: each view starts its work with itself as the owner, so
    // a result reaches it only while it lives. Destroying these objects drains
    // it, before the modules its jobs use go.
    WorkPool& viewWork();

private:
    // As many threads as cores, and at least eight: a pane opens with several
    // reads at once while a download or a model load may hold a thread for
    // minutes.
    static int viewWorkThreads();

    ModelsModule m_models;
    std::unique_ptr<UpdaterService> m_updater;
    // Declared last: drained first, while what its jobs use still exists.
    WorkPool m_viewWork{viewWorkThreads()};
};

} // namespace qm
