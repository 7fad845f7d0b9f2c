// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm::ResearchRequestPlanner {

// A plan or a model reply that breaks one of the planner's rules. The message
// is a fixed English text meant for the model's repair round, not for the user.
class InvalidPlan : public std::runtime_error {
public:
    explicit InvalidPlan(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const { return m_message; }
    // How the repair data names the failure: the case, then the message.
    QString problem() const { return QStringLiteral("invalid(\"%1\")").arg(m_message); }
    bool operator==(const InvalidPlan& other) const { return m_message == other.m_message; }

private:
    QString m_message;
};

} // namespace qm::ResearchRequestPlanner
