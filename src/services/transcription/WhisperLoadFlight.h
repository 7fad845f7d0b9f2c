// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/OneShot.h"

#include <QString>
#include <QUuid>

namespace qm {

// The one running preparation of a Whisper model. Its starter clears the
// service's slot before settling `end`, so a caller that wakes on `end` never
// finds the ended flight still in the slot.
struct WhisperLoadFlight {
    QUuid id = QUuid::createUuid();
    QString modelName;
    OneShot<bool> end;
};

} // namespace qm
