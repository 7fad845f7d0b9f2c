// SPDX-License-Identifier: GPL-3.0-or-later
// The strict ISO-8601 reader, in both of its modes; a time it accepts must
// write back to a text it accepts again as the same instant.

#include "base/IsoDate.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const auto fraction : {qm::isodate::Fraction::Reject, qm::isodate::Fraction::Allow}) {
        const auto time = qm::isodate::parse(text, fraction);
        if (!time)
            continue;
        const auto again = qm::isodate::parse(qm::isodate::write(*time, fraction), fraction);
        if (!again || *again != *time)
            std::abort();
    }
    return 0;
}
