// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/CommentsDownloader.h"

namespace qm {

// No comment fetching in this build: link runs behave as with comments off.
class NullCommentsDownloader final : public CommentsDownloader {
public:
    bool isAvailable() const override { return false; }
    FetchResult fetch(const QUrl&, const QString&, qint64, const ChildProcessRunner::StartCallback&) override
    {
        throw CommentsError(QStringLiteral("Comment download is not part of this build."));
    }
};

} // namespace qm
