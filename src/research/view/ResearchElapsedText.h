// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace qm {

// The running job's clock from `start` to `now`: "m:ss" below an hour,
// "h:mm:ss" from an hour, whole seconds truncated; a start in the future reads
// 0:00, so setting the system clock back never shows a negative time. Not
// translated.
QString researchElapsedText(const QDateTime& start, const QDateTime& now);

} // namespace qm
