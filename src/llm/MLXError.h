// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// The language-model engine's refusal or failure, with one sentence for the
// user (already in the interface language).
class MLXError : public std::runtime_error {
public:
    explicit MLXError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace qm
