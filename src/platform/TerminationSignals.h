// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace qm {

// Turns SIGTERM and SIGINT (a logout, `kill`, Ctrl+C in a terminal) into a Qt
// signal on the main thread, so the application quits through its orderly quit
// sequence instead of being ended mid-write. The POSIX handler only writes one
// byte to a socket pair, the one thing that is safe inside a handler; the
// socket's notifier delivers it to the event loop.
//
// `installEarly` puts the handlers in place before any Qt object exists, as
// the first thing `main` does: a signal that arrives while the application is
// still starting waits in the socket and is delivered once a watcher exists
// and the event loop runs. One watcher at a time; the handlers it installed
// (not those of `installEarly`) give way to the earlier ones when it is
// destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Installs the handlers for the rest of the process and unblocks the two
    // signals (a launcher may start the process with them blocked, which
    // would hold a logout's request back for good). Async-signal work only;
    // needs no Qt object. False when the handlers could not be installed.
    static bool installEarly();

    // False when the handlers could not be installed (the defaults stay).
    bool isInstalled() const { return m_installed; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readPending();

    bool m_installed = false;
    bool m_ownsHandlers = false; // false when installEarly put them in place
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previousTerm {};
    struct sigaction m_previousInt {};
};

} // namespace qm
