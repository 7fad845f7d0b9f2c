// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/jobs/TranslationResultDeletion.h"

#include <QByteArray>

#include <optional>

namespace qm {

// The ownership receipt beside an output: which source it came from and the
// digest it had when the job wrote it.
struct TranslationResultDeletion::Receipt {
    qint64 version = 1;
    QString sourcePath;
    QString outputPath;
    QString sha256;

    // Compact JSON with "/" written as "\/".
    QByteArray encoded() const;
    // None when the bytes are not JSON or a key is missing or mistyped.
    static std::optional<Receipt> decoded(const QByteArray& bytes);
};

} // namespace qm
