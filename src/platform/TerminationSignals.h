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
// socket's notifier delivers it to the event loop. One instance at a time; the
// earlier handlers come back when it is destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the handlers could not be installed (the defaults stay).
    bool isInstalled() const { return m_installed; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readPending();

    bool m_installed = false;
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previousTerm {};
    struct sigaction m_previousInt {};
};

} // namespace qm
