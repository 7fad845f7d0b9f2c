// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::TranslationEngine {

// One subtitle cue: its identifier line(s), timecode line, text and the
// character budget its translation should keep to.
struct Cue {
    QString index;
    QString timecode;
    QString text;
    qint64 budget = 15;

    bool operator==(const Cue&) const = default;
};

} // namespace qm::TranslationEngine
