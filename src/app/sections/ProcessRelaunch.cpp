// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/ProcessRelaunch.h"

#include "core/QuillmarshLog.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace qm {

namespace {

// A fixed script: the executable and the process id arrive as positional
// parameters, never as part of the script's text.
constexpr const char* waiterScript =
    "while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done; exec \"$0\"";

bool startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

void terminateThisProcess()
{
    ::kill(::getpid(), SIGTERM);
}

} // namespace

ProcessRelaunch::ProcessRelaunch(Launch launch, Terminate terminate)
    : m_launch(launch ? std::move(launch) : Launch(startDetached)),
      m_terminate(terminate ? std::move(terminate) : Terminate(terminateThisProcess))
{
}

QStringList ProcessRelaunch::waiterArguments(const QString& executable, qint64 pid)
{
    return {QStringLiteral("-c"), QString::fromLatin1(waiterScript), executable, QString::number(pid)};
}

void ProcessRelaunch::relaunch()
{
    const QStringList arguments =
        waiterArguments(QCoreApplication::applicationFilePath(), QCoreApplication::applicationPid());
    if (!m_launch(QStringLiteral("/bin/sh"), arguments)) {
        QuillmarshLog::app.error(QStringLiteral("Relaunch: the waiting process could not be started; staying open."));
        return;
    }
    QTimer::singleShot(200, qApp, m_terminate);
}

} // namespace qm
