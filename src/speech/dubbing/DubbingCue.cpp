// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/DubbingCue.h"

#include "base/Json.h"
#include "base/JsonFields.h"
#include "speech/dubbing/DubbingError.h"

#include <cmath>

namespace qm {

namespace {

// Turns a cue into its JSON object and back, checking the times in both directions. Writing passes
// each of the three times through a finiteness check before the object exists, because Qt would
// otherwise store NaN or infinity as null. Reading goes key by key and stops at the first required
// one that is missing or has the wrong type.
double finiteTime(double seconds, const char* key)
{
    if (!std::isfinite(seconds))
        throw DubbingError(DubbingError::ownFailure,
                           QStringLiteral("The cue time \"%1\" is not a finite number.").arg(QLatin1String(key)));
    return seconds;
}

double requireSeconds(const QJsonObject& object, const QString& key)
{
    const std::optional<double> seconds = json::doubleValue(object, key);
    if (!seconds)
        json::throwFieldError(key, "is missing or not a number");
    return *seconds;
}

} // namespace

QJsonObject DubbingCue::toJson() const
{
    QJsonObject object{
        {QStringLiteral("idx"), idx},
        {QStringLiteral("spk"), spk},
        {QStringLiteral("start"), finiteTime(start, "start")},
        {QStringLiteral("end"), finiteTime(end, "end")},
        {QStringLiteral("slot"), finiteTime(slot, "slot")},
        {QStringLiteral("text_src"), text_src},
        {QStringLiteral("text"), text},
    };
    // Unset and false stay distinct: an unset flag writes no key, while false is written out as a
    // value.
    if (untranslated)
        object.insert(QStringLiteral("untranslated"), *untranslated);
    return object;
}

// A throw at any key leaves the caller with no cue, never a half-filled one.
DubbingCue DubbingCue::fromJson(const QJsonObject& object)
{
    DubbingCue cue;
    cue.idx = static_cast<int>(json::requireInt(object, QStringLiteral("idx")));
    cue.spk = json::requireString(object, QStringLiteral("spk"));
    cue.start = requireSeconds(object, QStringLiteral("start"));
    cue.end = requireSeconds(object, QStringLiteral("end"));
    cue.slot = requireSeconds(object, QStringLiteral("slot"));
    cue.text_src = json::requireString(object, QStringLiteral("text_src"));
    cue.text = json::requireString(object, QStringLiteral("text"));
    cue.untranslated = json::optionalBool(object, QStringLiteral("untranslated"));
    return cue;
}

} // namespace qm
