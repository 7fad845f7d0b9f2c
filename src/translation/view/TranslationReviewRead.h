// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "translation/view/TranslationReviewSave.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

// What one read of a document for the review gave: its paragraphs, or why
// it failed, or that it was stopped; for an editable translation read to be
// saved later, also the folder it is saved through, opened as it was read.
struct TranslationReviewRead {
    using Extract = std::function<QString(const QString& path, std::stop_token stop)>;

    QStringList paragraphs;
    std::optional<CausedFailure> failure;
    bool cancelled = false;
    TranslationReviewSave::Folder folder;

    // Reads `path` through `extract`; `openFolder`: also open an editable
    // translation's folder. Blocking: call it on a worker.
    static TranslationReviewRead of(const QString& path, bool openFolder, const Extract& extract, std::stop_token stop);
};

} // namespace qm
