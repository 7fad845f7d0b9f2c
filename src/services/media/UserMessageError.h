// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"

#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

namespace qm {

// An error whose message is a sentence for the user, already in the interface
// language when the error is made, and shown unchanged. Where the failing part
// knows the cause, the error carries it, so a surface names the cause from it
// rather than from the words.
class UserMessageError : public std::runtime_error {
public:
    explicit UserMessageError(const QString& message, std::optional<FailureCause> cause = std::nullopt)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_cause(cause)
    {
    }
    // A failure of a known cause, told in its sentence.
    explicit UserMessageError(FailureCause cause)
        : UserMessageError(failureCauseText(cause), cause)
    {
    }
    const QString& message() const { return m_message; }
    QString localizedDescription() const { return m_message; }
    const std::optional<FailureCause>& failureCause() const { return m_cause; }

    // The cause `failure` carries when it is a UserMessageError that knows one;
    // none otherwise, and the caller reads the words where they entered.
    static std::optional<FailureCause> causeOf(const std::exception_ptr& failure)
    {
        if (!failure)
            return std::nullopt;
        try {
            std::rethrow_exception(failure);
        } catch (const UserMessageError& error) {
            return error.failureCause();
        } catch (...) {
            return std::nullopt;
        }
    }

private:
    QString m_message;
    std::optional<FailureCause> m_cause;
};

} // namespace qm
