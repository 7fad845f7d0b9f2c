// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
// settings store runs its migrations on first use). Main thread.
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

private:
    ModelsModule m_models;
    std::unique_ptr<UpdaterService> m_updater;
};

} // namespace qm
