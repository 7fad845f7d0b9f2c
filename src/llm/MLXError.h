// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace qm {

// The language-model engine's refusal or failure, with one sentence for the
// user (already in the interface language).
class MLXError : public std::runtime_error {
public:
    // `cause`: the known cause, where the engine knows it (a model that is not
    // downloaded), which a surface names from it rather than from the words.
    explicit MLXError(const QString& message, std::optional<FailureCause> cause = std::nullopt)
        : std::runtime_error(message.toStdString())
        , m_cause(cause)
    {
    }
    QString message() const { return QString::fromStdString(what()); }
    const std::optional<FailureCause>& failureCause() const { return m_cause; }

private:
    std::optional<FailureCause> m_cause;
};

} // namespace qm
