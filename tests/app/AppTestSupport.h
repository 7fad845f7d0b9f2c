// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/LoggedText.h"

#include <QString>

namespace qm::test {

// The application log as written so far.
inline QString logText()
{
    return loggedLines();
}

} // namespace qm::test
