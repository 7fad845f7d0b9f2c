// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// The error a tool raises with its own message, which is exactly what the
// model and the log are told (tool texts are English and never looked up).
class AssistantToolError : public std::runtime_error {
public:
    explicit AssistantToolError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace qm
