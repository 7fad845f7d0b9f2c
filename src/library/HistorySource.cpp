// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistorySource.h"

#include "base/EnumRawValues.h"

namespace qm {

// Converts a source to its stored text or case name, and stored text back to a source, using the
// header's tables.
QString historySourceRawValue(HistorySource source)
{
    return enumRawValue(source, historySourceRawValues);
}

std::optional<HistorySource> historySourceFromRawValue(QStringView text)
{
    return enumFromRawValue<HistorySource>(text, historySourceRawValues);
}

QString historySourceCaseName(HistorySource source)
{
    return enumRawValue(source, historySourceCaseNames);
}

} // namespace qm
