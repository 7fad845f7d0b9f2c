// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// An error whose message is a sentence for the user, already in the interface
// language when the error is made, and shown unchanged.
class UserMessageError : public std::runtime_error {
public:
    explicit UserMessageError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }
    QString localizedDescription() const { return m_message; }

private:
    QString m_message;
};

} // namespace qm
