// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// What one batch recognition gives: the text and how sure the model is of it.
struct BatchAsrResult {
    QString text;
    float confidence = 0;
};

} // namespace qm
