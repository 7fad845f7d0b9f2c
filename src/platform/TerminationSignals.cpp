// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm {

namespace {

// Written by the handler, read by the notifier; -1 while no handler is installed.
int signalSocket[2] = {-1, -1};
// The handlers stay for the rest of the process (installed by installEarly).
bool installedForProcess = false;
// A watcher exists (only one reads the socket).
bool watcherExists = false;

void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[0], &byte, 1);
    errno = savedErrno;
}

bool install(int signalNumber, struct sigaction& previous)
{
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(signalNumber, &action, &previous) == 0;
}

bool openSocket()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSocket) == 0)
        return true;
    signalSocket[0] = signalSocket[1] = -1;
    return false;
}

void closeSocket()
{
    ::close(signalSocket[0]);
    ::close(signalSocket[1]);
    signalSocket[0] = signalSocket[1] = -1;
}

} // namespace

bool TerminationSignals::installEarly()
{
    if (installedForProcess)
        return true;
    if (signalSocket[0] >= 0 || !openSocket())
        return false; // a watcher already owns handlers of its own
    struct sigaction ignored {};
    installedForProcess = install(SIGTERM, ignored) && install(SIGINT, ignored);
    if (!installedForProcess)
        return false;
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    sigaddset(&termination, SIGINT);
    ::sigprocmask(SIG_UNBLOCK, &termination, nullptr);
    return true;
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (watcherExists)
        return; // another instance reads the socket
    if (!installedForProcess) {
        if (signalSocket[0] >= 0 || !openSocket())
            return;
        m_ownsHandlers = true;
        m_installed = install(SIGTERM, m_previousTerm) && install(SIGINT, m_previousInt);
    } else {
        m_installed = true;
    }
    watcherExists = true;
    // A signal that came before this watcher is already in the socket: the
    // notifier reports it as soon as the event loop runs.
    m_notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
}

TerminationSignals::~TerminationSignals()
{
    if (m_notifier == nullptr)
        return;
    delete m_notifier;
    watcherExists = false;
    if (!m_ownsHandlers)
        return;
    ::sigaction(SIGTERM, &m_previousTerm, nullptr);
    ::sigaction(SIGINT, &m_previousInt, nullptr);
    closeSocket();
}

void TerminationSignals::readPending()
{
    unsigned char byte = 0;
    while (::read(signalSocket[1], &byte, 1) == 1)
        emit terminationRequested(byte);
}

} // namespace qm
