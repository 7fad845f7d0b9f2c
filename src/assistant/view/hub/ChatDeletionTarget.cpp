// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChatDeletionTarget.h"

#include "core/Localization.h"

namespace qm {

namespace {

// Words the confirmation shown before something is deleted from a chat, choosing the text by the
// kind of item the target holds. title() and message() both visit `item` through Overloaded, which
// joins one lambda per kind into a single visitor, so a kind added to the variant does not compile
// until both methods handle it. Both ask isQuestion() about a message, which keeps title and body
// in agreement. Nothing is deleted here.
template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};

// Any role other than `user` takes the wording for an answer.
bool isQuestion(const AssistantMessage& message)
{
    return message.role == AssistantMessageRole::user;
}

} // namespace

QString ChatDeletionTarget::title() const
{
    return std::visit(
        Overloaded{
            [](const AssistantMessage& message) {
                return localized(isQuestion(message) ? QStringLiteral("Delete question and answers?")
                                                     : QStringLiteral("Delete answer?"));
            },
            [](const AssistantAttachment&) { return localized(QStringLiteral("Delete file from chat?")); },
            [](const Contents&) { return localized(QStringLiteral("Clear chat?")); },
            [](const Transcript&) { return localized(QStringLiteral("Clear transcript?")); },
        },
        item);
}

QString ChatDeletionTarget::message() const
{
    return std::visit(
        Overloaded{
            [](const AssistantMessage& message) {
                // Each branch is a complete literal, so localized() looks up whole texts and never
                // a sentence pieced together.
                return localized(isQuestion(message)
                                     ? QStringLiteral("This question and its replies will be deleted from the chat. "
                                                      "Chat files and saved research are kept.")
                                     : QStringLiteral("This answer and its supporting tool context will be deleted "
                                                      "from the chat. Your question, chat files, and saved research "
                                                      "are kept."));
            },
            [](const AssistantAttachment& attachment) {
                // The file name is joined on outside localized(), which keeps the lookup text
                // fixed. A file "notes.pdf" gives "notes.pdf", an empty line, then the
                // explanation.
                return attachment.displayName + QStringLiteral("\n\n")
                       + localized(QStringLiteral("The chat copy will be deleted and removed from future chat "
                                                  "context. Original files and saved research in the library are "
                                                  "kept. Earlier answers are kept."));
            },
            [](const Contents&) {
                return localized(QStringLiteral("All messages, chat files, the draft, and this chat's source "
                                                "selection will be deleted. The chat name, instructions, original "
                                                "files, and saved research are kept."));
            },
            [](const Transcript& transcript) {
                // `wasListening` was recorded with the request, so the wording stays the same if
                // listening starts or stops while the question is open.
                return localized(transcript.wasListening
                                     ? QStringLiteral("The captured transcript will be deleted. Listening continues "
                                                      "and new speech will appear here. Saved chat answers are kept.")
                                     : QStringLiteral("The captured transcript will be deleted. Saved chat answers "
                                                      "are kept."));
            },
        },
        item);
}

} // namespace qm
