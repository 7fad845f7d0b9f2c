// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application/LanterwickApp.h"
#include "app/application/SingleInstanceGuard.h"
#include "app/desktop/UnsavedSettingsNotice.h"
#include "app/desktop/WindowChrome.h"
#include "base/WorkPool.h"

#include "core/QuillmarshLog.h"
#include "health/crash/CrashReporter.h"
#include "platform/FileUserDefaults.h"
#include "platform/TerminationSignals.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

// How long a second start waits for the running instance to take its request.
constexpr std::chrono::seconds handOverBound{10};

// What the running instance does when another start hands over its request.
void showWindowForAnotherStart()
{
    qm::bringMainWindowToFront();
    const auto windows = QGuiApplication::topLevelWindows();
    const bool shown = std::ranges::any_of(windows, [](QWindow* w) { return w->isVisible() && qm::isOrdinaryAppWindow(w); });
    if (shown)
        qm::QuillmarshLog::app.info(QStringLiteral("Another start asked for the window: brought it to the front."));
    else
        qm::QuillmarshLog::app.info(QStringLiteral("Another start asked for the window, but none is open yet."));
}

// Termination handlers in place before `main`, and before the shared
// libraries' own initialisers: the executable's pre-initialisers run first,
// once every library is loaded. Only system calls and constant-initialised
// data are used there.
[[gnu::used, gnu::section(".preinit_array")]] void (*const installSignalHandlersFirst)() = [] {
    qm::TerminationSignals::installEarly();
};

} // namespace

int main(int argc, char** argv)
{
    // A logout or `kill` quits through the same orderly sequence as the Quit
    // command, however early it comes: the handlers went in before anything
    // else (above; this call only makes sure), and a signal that arrives while
    // the application starts waits until the event loop runs.
    qm::TerminationSignals::installEarly();
    // The widget application: the tray item and its menu need it.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmarsh"));
    QApplication::setOrganizationDomain(QStringLiteral("korventhal.com"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMARSH_VERSION));

    // One instance per user and home: a second one would write its own copy of
    // the settings over the first's. Decided before the settings or the log
    // are opened, so a start that hands over touches neither.
    qm::SingleInstanceGuard guard;
    const auto role = guard.claim(handOverBound);
    if (role == qm::SingleInstanceGuard::Role::handedOver)
        return 0;
    if (role == qm::SingleInstanceGuard::Role::unanswered) {
        std::fprintf(stderr, "quillmarsh: another instance is running but did not answer.\n");
        return 1;
    }

    // The crash reporter first, once this process is the one that runs: from
    // here on an uncaught exception or a fatal signal leaves its trace.
    qm::CrashReporter::shared().install();
    qm::LanterwickApp app;
    // Settings that cannot be kept are named in the log, and the user is told once.
    qm::UnsavedSettingsNotice::attach(qm::FileUserDefaults::standard());
    if (!guard.failure().isEmpty())
        qm::QuillmarshLog::app.error(QStringLiteral("Single-instance guard: ") + guard.failure());
    QObject::connect(&guard, &qm::SingleInstanceGuard::activationRequested, &app, showWindowForAnotherStart);
    qm::TerminationSignals termination;
    QObject::connect(&termination, &qm::TerminationSignals::terminationRequested, &app, &qm::LanterwickApp::quitForSession);
    if (!app.showMainWindow())
        return 1;
    const int status = QApplication::exec();
    // Work still running on the services' pools ends before the objects it
    // reads go: the application's own as it is destroyed below, the shared
    // services' with the static objects after `main`.
    qm::WorkPool::drainEveryPool();
    // Settings still being written reach the disk before exit (queued log lines
    // are written out when the application object goes away).
    qm::UserDefaults::standard().flush(std::chrono::seconds(2));
    return status;
}
