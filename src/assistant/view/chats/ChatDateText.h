// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace qm {

// The day of a chat's change or a file's attachment as the chat sheets show
// it: the date without the time, in the text style ("5 Mar 2026"), for the
// computer's own locale rather than the interface language.
QString chatDateText(const QDateTime& time);

} // namespace qm
