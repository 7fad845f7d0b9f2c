// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/jobs/TranslationResultDeletion.h"

namespace qm {

// What one result owns: the output first, then the receipt, the accepted
// resume state folders, the completion record and the book's state folder,
// each only when proven.
struct TranslationResultDeletion::Plan {
    QString source;
    QString output;
    QStringList files;

    bool operator==(const Plan&) const = default;
};

} // namespace qm
