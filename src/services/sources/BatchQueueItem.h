// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"
#include "services/sources/BatchItemState.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// One video of a channel batch.
struct BatchQueueItem {
    QUuid id;
    QString title;
    BatchItemState state;
    std::optional<QString> error;
    // The cause of the failure `error` tells of, when it was known.
    std::optional<FailureCause> errorCause;

    friend bool operator==(const BatchQueueItem&, const BatchQueueItem&) = default;
};

} // namespace qm
