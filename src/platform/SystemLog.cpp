// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemLog.h"

#include <mutex>
#include <syslog.h>

namespace qm::SystemLog {

namespace {

// Sends categorised messages to syslog, opening the connection at the first write and mapping each
// level to a priority. Writing does not consult isEnabled, so a caller that wants debug entries
// held back asks first.
void openOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // openlog keeps the pointer, so the ident must live for the process.
        static const QByteArray ident = QByteArrayLiteral("com.korventhal.Lanterwick");
        ::openlog(ident.constData(), LOG_PID, LOG_USER);
    });
}

int priorityOf(Level level)
{
    switch (level) {
    case Level::Info: return LOG_INFO;
    case Level::Error: return LOG_ERR;
    case Level::Debug: return LOG_DEBUG;
    }
    // Reached only by a value outside the enumerators.
    return LOG_INFO;
}

} // namespace

bool isEnabled(Level level)
{
    if (level != Level::Debug)
        return true;
    // Read once, at the first Debug query; a later change of the variable has no effect in this
    // process.
    static const bool debugOn = qEnvironmentVariable("QUILLMARSH_SYSLOG_DEBUG") == QStringLiteral("1");
    return debugOn;
}

void write(Level level, const QString& category, const QString& message)
{
    openOnce();
    const QByteArray line = (QStringLiteral("[") + category + QStringLiteral("] ") + message).toUtf8();
    ::syslog(priorityOf(level), "%s", line.constData());
}

} // namespace qm::SystemLog
