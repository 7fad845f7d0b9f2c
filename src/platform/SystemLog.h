// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The system log (syslog on Linux): the application's bundle identifier is the
// ident and the category prefixes each message, standing in for the platform's
// unified log with its per-category handles.
namespace SystemLog {

enum class Level { Info, Error, Debug };

// Whether entries of this level reach the system log. Debug entries are off
// unless QUILLMARSH_SYSLOG_DEBUG=1 is set, as the platform drops them by default.
bool isEnabled(Level level);

void write(Level level, const QString& category, const QString& message);

} // namespace SystemLog

} // namespace qm
