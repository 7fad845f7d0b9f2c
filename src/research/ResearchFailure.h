// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// The research error record: one fixed English interface text, shown to the
// user through the interface-string lookup.
class ResearchFailure : public std::runtime_error {
public:
    explicit ResearchFailure(const QString& message);
    const QString& message() const { return m_message; }
    // The message in the interface language.
    QString localizedDescription() const;
    bool operator==(const ResearchFailure& other) const { return m_message == other.m_message; }

private:
    QString m_message;
};

} // namespace qm
