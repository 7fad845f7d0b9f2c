// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenTTSMode.h"

namespace qm {

// Maps the two modes to their setting strings and back; the reverse search compares with rawValue,
// so each string is written once.
QString rawValue(QwenTTSMode mode)
{
    return mode == QwenTTSMode::studio ? u"studio"_qs : u"fast"_qs;
}

std::optional<QwenTTSMode> qwenTTSModeFromRaw(const QString& raw)
{
    for (const QwenTTSMode mode : allQwenTTSModes) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

} // namespace qm
