// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/PreparedMediaInput.h"

#include <QFile>

namespace qm {

// Removes the prepared copy, and does nothing for an input used in place.
void PreparedMediaInput::cleanup() const
{
    if (temporaryURL)
        QFile::remove(*temporaryURL);
}

} // namespace qm
