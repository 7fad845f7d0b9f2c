// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The reply-address rule: at most 254 characters and the shape
// local-part@domain with a final label of two letters or more.
bool isValidFeedbackEmail(const QString& address);

} // namespace qm
