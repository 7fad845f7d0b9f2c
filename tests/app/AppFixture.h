// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/application/LanterwickApp.h"
#include "app/desktop/DesktopShell.h"
#include "app/tray/MenuBarStatusItem.h"
#include "app/updates/UpdaterService.h"
#include "core/roles/NullAdaptiveSetupControl.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/fakes/FakeResourcePressureMonitoring.h"

#include <QQmlApplicationEngine>
#include <QWindow>

#include <memory>

namespace qm {

// The options the application tests start it with: settings in memory, an
// update checker that never reaches the network, tray items and a shell that
// count what is asked of them, and an adaptive setup with nothing to verify.
struct AppFixture {
    // A status item that counts its updates.
    struct CountingStatusItem : MenuBarStatusItem {
        int* updates;
        explicit CountingStatusItem(int* counter) : updates(counter) {}
        void setAppearance(const MenuBarController::Appearance&) override { ++*updates; }
    };

    // This desktop's shell, except that ending the event loop is only counted.
    struct CountingShell : DesktopShell {
        int* terminations;
        explicit CountingShell(int* counter) : terminations(counter) {}
        void terminate() override { ++*terminations; }
    };

    InMemoryUserDefaults defaults;
    // An unconfigured build: no update checker goes to the network in these tests.
    UpdaterService updater{UpdaterService::Dependencies{{}, &defaults, nullptr, nullptr, nullptr}};
    int statusItems = 0;
    int statusUpdates = 0;
    int terminations = 0;
    CountingShell shell{&terminations};

    LanterwickApp::Options options(bool testHost = false)
    {
        LanterwickApp::Options o;
        o.defaults = &defaults;
        o.forceTestHost = testHost;
        o.updater = &updater;
        o.makeStatusItem = [this](MenuBarController*) {
            ++statusItems;
            return std::make_unique<CountingStatusItem>(&statusUpdates);
        };
        o.shell = &shell;
        // These tests start a computer whose setup has nothing to verify.
        o.adaptiveSetup = std::make_shared<NullAdaptiveSetupControl>();
        return o;
    }

    // The same with an adaptive setup whose state and scans the test drives.
    LanterwickApp::Options options(std::shared_ptr<AdaptiveSetupControl> setup)
    {
        LanterwickApp::Options o = options();
        o.adaptiveSetup = std::move(setup);
        return o;
    }
};

// Keeps the machine's real pressure monitor out of these tests: its signals and
// samples outlive the test's application object.
inline void withoutPressureMonitor(LanterwickApp& app)
{
    app.context().pressureMonitor = std::make_shared<test::FakeResourcePressureMonitoring>();
}

// The main window the application shows.
inline QWindow* mainWindow(const LanterwickApp& app)
{
    return qobject_cast<QWindow*>(app.engine()->rootObjects().value(0));
}

} // namespace qm
