// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryDateText.h"

#include "core/Localization.h"
#include "library/internal/IcuText.h"

#include <unicode/localpointer.h>
#include <unicode/udat.h>

namespace qm {

// Formats a time through an ICU date formatter opened for the language's locale, with one overload
// that fills in the interface language; an invalid time or a formatter that cannot be opened gives
// an empty string.
QString libraryDateText(const QDateTime& time)
{
    return libraryDateText(time, interfaceLanguageCode());
}

QString libraryDateText(const QDateTime& time, const QString& languageCode)
{
    if (!time.isValid())
        return {};
    // ICU calls do nothing when handed a status that already holds a failure, so it has to start
    // clear.
    UErrorCode status = U_ZERO_ERROR;
    // No time zone given: ICU uses the system's, as the rest of the interface does.
    const icu::LocalUDateFormatPointer format(udat_open(UDAT_SHORT, UDAT_MEDIUM,
                                                        icutext::localeId(languageCode).c_str(), nullptr,
                                                        -1, nullptr, -1, &status));
    if (U_FAILURE(status))
        return {};
    const double date = icutext::icuDate(time);
    return icutext::formatted([&](UChar* buffer, int32_t capacity, UErrorCode* error) {
        // Returns the full length the text needs, even when that exceeds the capacity.
        return udat_format(format.getAlias(), date, buffer, capacity, nullptr, error);
    });
}

} // namespace qm
