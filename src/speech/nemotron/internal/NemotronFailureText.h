// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

namespace qm::nemotron {

// The description of a failure in the interface language where its type has
// one, otherwise its own text. Any thread.
QString failureDescription(const std::exception_ptr& failure);

// "Streaming model failed: " and the description, in the interface language;
// any thread.
QString streamingModelFailed(const QString& description);

} // namespace qm::nemotron
