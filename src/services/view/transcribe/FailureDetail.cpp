// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/FailureDetail.h"

#include "core/Localization.h"

namespace qm {

FailureDetail FailureDetail::of(const QString& source, const std::optional<QDateTime>& seenAt)
{
    FailureDetail detail;
    // A name made only of blanks says nothing: it gets no label of its own.
    if (!source.trimmed().isEmpty())
        detail.source = source;
    if (seenAt && seenAt->isValid())
        detail.time = localizedDateString(*seenAt, DateStyle::Medium, DateStyle::Short);
    return detail;
}

} // namespace qm
