// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// A controller's status line as an activity card shows it: looked up in the
// interface language, and replaced by `fallbackKey` (also looked up) when it
// is empty, or when it names engines, models, tools or paths and the user
// has not asked to see model names. Main thread.
QString cardStatusText(const QString& status, const QString& fallbackKey, bool showModelNames);

} // namespace qm
