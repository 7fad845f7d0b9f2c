// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchSource.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// What the chat store's attachment import asks of the research repository
// when an attachment is also a research source: the calls block and throw
// the repository's own errors.
class ResearchOriginalStore {
public:
    virtual ~ResearchOriginalStore() = default;

    // An already saved source of the same original and text, if any.
    virtual std::optional<ResearchSource> sourceForOriginal(const QString& originalDigest, const QString& text) = 0;
    // Saves a verified copy of the original file; returns its relative path.
    virtual QString saveOriginal(const QString& originalPath, const QUuid& sourceID,
                                 const QString& expectedDigest) = 0;
    virtual void saveSource(const ResearchSource& source) = 0;
    // The saved original's file, when the source has one.
    virtual std::optional<QString> originalURL(const ResearchSource& source) = 0;
};

} // namespace qm
