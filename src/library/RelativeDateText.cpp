// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/RelativeDateText.h"

#include "core/Localization.h"
#include "library/internal/IcuText.h"

#include <unicode/localpointer.h>
#include <unicode/ucal.h>
#include <unicode/ureldatefmt.h>

#include <utility>

namespace qm {

namespace {

// The calendar fields compared, largest first, with the unit each is named by.
constexpr std::pair<UCalendarDateFields, URelativeDateTimeUnit> units[] = {
    {UCAL_YEAR, UDAT_REL_UNIT_YEAR},       {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
    {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK}, {UCAL_DATE, UDAT_REL_UNIT_DAY},
    {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR}, {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
    {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
};

struct Offset {
    int32_t amount = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
};

// Steps a calendar set to `now` toward `date` one field at a time, largest
// first; each step moves the calendar by the whole units it counted, so the
// first field that differs is the largest unit between the two.
Offset largestDifference(double date, double now, const char* locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUCalendarPointer calendar(ucal_open(nullptr, -1, locale, UCAL_GREGORIAN, &status));
    ucal_setMillis(calendar.getAlias(), now, &status);
    for (const auto& [field, unit] : units) {
        const int32_t difference = ucal_getFieldDifference(calendar.getAlias(), date, field, &status);
        if (U_FAILURE(status))
            return {};
        if (difference != 0)
            return {difference, unit};
    }
    return {};
}

} // namespace

QString relativeDateText(const QDateTime& date, const QDateTime& now)
{
    return relativeDateText(date, now, interfaceLanguageCode());
}

QString relativeDateText(const QDateTime& date, const QDateTime& now, const QString& languageCode)
{
    if (!date.isValid() || !now.isValid())
        return {};
    const std::string locale = icutext::localeId(languageCode);
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalURelativeDateTimeFormatterPointer formatter(
        ureldatefmt_open(locale.c_str(), nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE, &status));
    if (U_FAILURE(status))
        return {};
    const Offset offset = largestDifference(icutext::icuDate(date), icutext::icuDate(now), locale.c_str());
    // Within the same second the numeric style reads "in 0 sec.", as though
    // the result were still to come; the spelled-out style says "now".
    if (offset.amount == 0)
        return icutext::formatted([&](UChar* buffer, int32_t capacity, UErrorCode* error) {
            return ureldatefmt_format(formatter.getAlias(), 0.0, UDAT_REL_UNIT_SECOND, buffer, capacity, error);
        });
    return icutext::formatted([&](UChar* buffer, int32_t capacity, UErrorCode* error) {
        return ureldatefmt_formatNumeric(formatter.getAlias(), offset.amount, offset.unit, buffer, capacity, error);
    });
}

} // namespace qm
