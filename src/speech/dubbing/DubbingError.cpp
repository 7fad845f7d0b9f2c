// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/DubbingError.h"

namespace qm {

// Keeps the code and the description, the latter also as UTF-8 for what().
DubbingError::DubbingError(int code, const QString& description)
    : std::runtime_error(description.toStdString()), m_code(code), m_description(description)
{
}

} // namespace qm
