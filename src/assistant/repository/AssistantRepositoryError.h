// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// The chat store's own failures, each with its user-visible description.
// Reached as AssistantRepository::RepositoryError.
class AssistantRepositoryError : public std::runtime_error {
public:
    enum class Case { conversationNotFound, attachmentNotFound, invalidRelativePath, deletionCleanupPending };

    explicit AssistantRepositoryError(Case errorCase);

    Case errorCase() const { return m_case; }
    // The first three as written; the fourth in the interface language.
    QString message() const;
    // The English sentence of a case.
    static const char* englishMessage(Case errorCase);

    friend bool operator==(const AssistantRepositoryError& a, const AssistantRepositoryError& b)
    {
        return a.m_case == b.m_case;
    }

private:
    Case m_case;
};

} // namespace qm
