// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// What a job's run has counted so far, kept by the run on its worker: its
// ending reads the outcome from it.
struct TranslationJobTally {
    int totalUnits = 0;
    int completedUnits = 0;
    int failedUnits = 0;
    int refusedUnits = 0; // of failedUnits
    QStringList completedOutputs;
    std::optional<QString> lastFailureCode;
    std::optional<QString> lastFailureReason;
};

} // namespace qm
