// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

namespace qm {

struct AppContext;
class Appearance;
struct AppModules;
class AdaptiveSetupControl;
class AppObjects;
struct AssistantModule;
struct HealthModule;
struct MainWindowEnvironment;
class MainWindowModel;
struct ServicesModule;
struct TranslationModule;
class UpdaterService;

// Hands `env` the objects of one area's module that the sections work with
// beyond the area's roles (the translation job controller, the chat store,
// product health, the Listen mode session, the voice trigger, the dictation
// tray and the system translator). The module's objects must outlive the
// window model. Main thread.
void takeFromModule(MainWindowEnvironment& env, const TranslationModule& translation);
void takeFromModule(MainWindowEnvironment& env, const AssistantModule& assistant);
void takeFromModule(MainWindowEnvironment& env, const HealthModule& health);
void takeFromModule(MainWindowEnvironment& env, const ServicesModule& services);

// Builds the main window's model over the areas' objects in `modules`, the
// application's own in `objects` and the roles the wiring functions left in
// `context`, and registers the sections over the same environment; `setup` is
// the adaptive setup the application object observes. `owner` owns the model,
// which owns what stands in for a controller this build does not have. The
// objects and the roles must outlive it. `updater` is the update service the
// About pane checks with (none: it offers no check). The window's and the
// settings' long work runs on `objects`' view pool. Main thread.
MainWindowModel* wireMainWindow(const AppContext& context, const AppModules& modules, AppObjects& objects,
                                std::shared_ptr<AdaptiveSetupControl> setup, QObject* owner,
                                const Appearance& appearance, UpdaterService* updater = nullptr);

} // namespace qm
