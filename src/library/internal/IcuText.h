// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <unicode/umachine.h>
#include <unicode/utypes.h>

#include <functional>
#include <string>

namespace qm::icutext {

// The ICU locale of an interface language code ("en", "ru" or "es").
std::string localeId(const QString& languageCode);

// A point in time as ICU counts it: milliseconds since 1970 UTC.
double icuDate(const QDateTime& time);

// Runs an ICU formatter that writes UTF-16 into a caller's buffer and returns
// the full length, growing the buffer once when it was too small. Empty when
// ICU reports a failure.
QString formatted(const std::function<int32_t(UChar* buffer, int32_t capacity, UErrorCode* status)>& write);

} // namespace qm::icutext
