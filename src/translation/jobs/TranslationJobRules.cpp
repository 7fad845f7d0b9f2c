// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationJobRules.h"

#include "translation/engine/TokenBudgets.h"

#include <cmath>

namespace qm {

// Two stateless rules decide whether a request may use thinking and how the remaining time reads.
bool effectiveThinking(bool thinkingRequested, const std::optional<TranslationEngine::Server>& backend,
                       bool isFileJob)
{
    return thinkingRequested && backend && !isFileJob && TranslationEngine::isThinkingModel(*backend);
}

QString remainingTimeText(int done, int total, double elapsedSeconds)
{
    if (done < 1 || done >= total)
        return {};
    // Average time per finished unit times the units left: 3 of 10 after 60 s gives 140 s, shown
    // as 2 min.
    const double remaining = (total - done) * elapsedSeconds / done;
    if (remaining < 90)
        return u"~%1s left"_qs.arg(static_cast<qint64>(remaining));
    // 5370 s is 89.5 min, rounded to 90, so it reads "~1h 30m left".
    const qint64 minutes = std::llround(remaining / 60); // halves away from zero
    if (minutes > 89)
        return u"~%1h %2m left"_qs.arg(minutes / 60).arg(minutes % 60);
    return u"~%1 min left"_qs.arg(minutes);
}

} // namespace qm
