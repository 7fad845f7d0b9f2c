// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/IcuText.h"

#include <vector>

namespace qm::icutext {

// Turns Qt values into the forms ICU takes, and ICU's UTF-16 output back into a QString.
std::string localeId(const QString& languageCode)
{
    return languageCode.toStdString();
}

double icuDate(const QDateTime& time)
{
    return static_cast<double>(time.toMSecsSinceEpoch());
}

QString formatted(const std::function<int32_t(UChar* buffer, int32_t capacity, UErrorCode* status)>& write)
{
    std::vector<UChar> buffer(64);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = write(buffer.data(), int32_t(buffer.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // A text of 100 units overflows the first 64 and gets 101, one for the terminating null.
        // The status is reset because ICU does nothing when handed a failure.
        buffer.resize(std::size_t(length) + 1);
        status = U_ZERO_ERROR;
        length = write(buffer.data(), int32_t(buffer.size()), &status);
    }
    if (U_FAILURE(status))
        return {};
    return QString::fromUtf16(buffer.data(), length);
}

} // namespace qm::icutext
