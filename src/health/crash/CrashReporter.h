// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/CrashReporting.h"

#include <QString>
#include <QUuid>

#include <mutex>

namespace qm {

class UserDefaults;

// Notices crashes in two ways and leaves a trace of each.
//  - An uncaught C++ exception: the terminate handler writes a crash marker
//    (with diagnostics consent) and appends a readable entry to "crash.log" in
//    the log folder (its type, what() and the call stack), then aborts.
//  - A fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT): a handler on an
//    alternate stack writes an operating-system marker, then restores the
//    default action and raises the signal again. It may run in any state, so it
//    takes no lock, allocates nothing and formats nothing: the marker's bytes,
//    its name and its folder are prepared beforehand (at install and at every
//    change of the diagnostics consent), one JSON text per signal, and the
//    handler only fills in the time's digits and writes the file with open,
//    write, fsync and close. Without consent nothing is prepared.
// Product health's next start turns the markers into crash reports.
class CrashReporter final : public CrashReporting {
public:
    struct Configuration {
        QString markerFolder;   // empty: <data>/feedback/crash-markers
        QString crashLogPath;   // empty: <logs>/crash.log
        UserDefaults* defaults = nullptr; // required
    };

    explicit CrashReporter(Configuration configuration);
    ~CrashReporter() override;
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    // The process's reporter over the default folders and the standard store.
    static CrashReporter& shared();

    // Installs the handlers once per process; a second call does nothing.
    void install() override;
    bool installed() const;

    // The id the next signal's marker will carry; null while none is prepared.
    QUuid preparedMarkerId() const;
    // Appends `text` to the crash log (created 0600 when missing, never through a link).
    void appendToCrashLog(const QByteArray& text) const;

    // What the terminate handler does for the exception in flight.
    void handleUncaughtException();

private:
    void prepare();

    Configuration m_configuration;
    UserDefaults& m_defaults;
    mutable std::mutex m_installLock;
    bool m_installed = false;
    int m_observer = 0;
};

} // namespace qm
