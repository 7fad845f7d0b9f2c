// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Hands a kept original document to the desktop's default application for
// its type. Main thread.
class ResearchOriginalOpener {
public:
    virtual ~ResearchOriginalOpener() = default;
    // `path` is a verified local file; answers whether the desktop took it.
    virtual bool open(const QString& path) = 0;
};

} // namespace qm
