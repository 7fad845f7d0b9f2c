// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// What a look at a cited file on disk found. `accepted` carries the path that
// may be handed to the desktop: a regular file (not a link), not a program or
// launcher, and, where a digest was saved, with exactly that content.
struct CitedFileVerdict {
    enum class Outcome { missing, rejected, accepted };
    Outcome outcome = Outcome::missing;
    QString path;

    friend bool operator==(const CitedFileVerdict&, const CitedFileVerdict&) = default;
};

} // namespace qm
