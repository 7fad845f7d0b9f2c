// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// A status line written by a controller, as an activity card shows it: looked
// up in the interface language, and replaced by the looked-up `plainKey` when
// it names engines, models or paths while model names are hidden. An empty
// note stays empty.
QString activityNoteText(const QString& note, const QString& plainKey, bool showModelNames);

} // namespace qm
