// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationJobNotes.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

#include <algorithm>

namespace qm {

// Turns counts, character totals and seconds into short pieces of status text, keeping no state;
// only the stall warning has its wording looked up.
QString localizedNote(const QString& key, const QStringList& arguments)
{
    return formatPlaceholders(localizedFromDefaults(key), arguments);
}

QString joinedNumbers(const std::vector<int>& numbers, const QString& glue)
{
    QStringList parts;
    for (const int number : numbers)
        parts.append(QString::number(number));
    return parts.join(glue);
}

QString chapterPart(int chapterDone, int chapterTotal)
{
    if (chapterTotal < 1)
        return {};
    // With 2 of 10 done this reads "3/10"; with 10 of 10 done it stays at "10/10".
    return u" \u00B7 chapter "_qs + QString::number(std::min(chapterDone + 1, chapterTotal)) + u'/'
           + QString::number(chapterTotal);
}

QString speedNote(qsizetype sourceCharacters, qsizetype writtenCharacters, double elapsedSeconds, bool wholeFile)
{
    // Widened to 64 bits before the multiplication; an empty source gives 0 instead of a division
    // by zero.
    const qint64 percent =
        sourceCharacters > 0 ? std::min<qint64>(qint64(writtenCharacters) * 100 / sourceCharacters, 100) : 0;
    // The 0.1 s floor avoids dividing by zero when a file has just started.
    const qint64 rate = static_cast<qint64>(double(writtenCharacters) / std::max(elapsedSeconds, 0.1));
    return (wholeFile ? u"whole"_qs : u"chunked"_qs) + u" \u00B7 ~"_qs + QString::number(percent) + u"% \u00B7 "_qs
           + QString::number(rate) + u" chars/s"_qs;
}

QString stallWarning(double silentSeconds)
{
    if (silentSeconds <= 480)
        return {};
    // Seconds are cut to whole minutes: 545 s reads 9 min.
    return localizedNote(u"⚠️ No model data for %d min — the local generation may be stalled. Still waiting…"_qs,
                         {QString::number(static_cast<qint64>(silentSeconds) / 60)});
}

} // namespace qm
