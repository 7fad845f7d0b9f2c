// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// The choices of a reply that only asks the user to pick a reading ("CLARIFY:"
// and two or three numbered lines), in order; empty for any other reply.
QStringList parseClarifyOptions(const QString& answer);

} // namespace qm
