// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/repository/AssistantRepositoryError.h"

#include "core/Localization.h"

namespace qm {

// Gives each chat store failure one English sentence, which serves both as the exception's what()
// text and as the source for message(). So what() stays English, while message() may be
// translated.
AssistantRepositoryError::AssistantRepositoryError(Case errorCase)
    : std::runtime_error(englishMessage(errorCase)), m_case(errorCase)
{
}

const char* AssistantRepositoryError::englishMessage(Case errorCase)
{
    // Without a default label, compilers can warn when a new case has no sentence.
    switch (errorCase) {
    case Case::conversationNotFound: return "Conversation no longer exists.";
    case Case::attachmentNotFound: return "Attachment no longer exists.";
    case Case::invalidRelativePath: return "Attachment storage path is invalid.";
    case Case::deletionCleanupPending:
        return "The chat was updated, but a temporary local copy could not be removed. Reopen Quillmarsh to retry "
               "cleanup.";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

QString AssistantRepositoryError::message() const
{
    const QString english = QString::fromUtf8(englishMessage(m_case));
    // Read off the main thread, so the language comes from the user defaults.
    return m_case == Case::deletionCleanupPending ? localizedFromDefaults(english) : english;
}

} // namespace qm
