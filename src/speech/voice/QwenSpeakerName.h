// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// The speech server's preset voices, in the order menus list them.
const QStringList& qwenSpeakerNames();

// The preset voice name to send to the speech server: `name` trimmed and
// matched without regard to case ("uncle_fu" gives "Uncle_Fu"); "Ryan" when
// there is no name or none matches.
QString canonicalQwenSpeakerName(const std::optional<QString>& name);

} // namespace qm
