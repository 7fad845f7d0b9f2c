// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/helper/DubHelperLineText.h"

#include <algorithm>
#include <cmath>

namespace qm::dubhelper {

// Limits a cue's text to a character budget taken from its slot; a slot that is not finite counts
// as zero and gets the minimum budget.
QString speakableText(const QString& text, double slotSeconds)
{
    const double seconds = std::isfinite(slotSeconds) ? std::max(0.0, slotSeconds) : 0.0;
    const double wanted = std::ceil(seconds * speakableCharactersPerSecond);
    // Compared as doubles first, so a huge slot never reaches the integer conversion. A 10 s slot
    // gives 500, and breaks are sought from 500 down to 401.
    const qsizetype budget = wanted >= double(text.size())
                                 ? text.size()
                                 : std::max(minimumSpeakableCharacters, qsizetype(wanted));
    if (text.size() <= budget)
        return text;
    qsizetype cut = budget;
    // A word break in the last fifth of the budget ends the line there.
    for (qsizetype i = budget; i > budget - budget / 5; --i) {
        if (text.at(i).isSpace()) {
            cut = i;
            break;
        }
    }
    if (cut == budget && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

} // namespace qm::dubhelper
