// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AssistantPromptBuilding.h"
#include "library/AssistantRAGCitation.h"
#include "library/AssistantRAGDocument.h"
#include "llm/BuiltinModel.h"
#include "llm/ChatRequest.h"
#include "llm/query/ConversationMessage.h"
#include "llm/query/TranslationEngineServer.h"

#include <QFuture>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <vector>

namespace qm {

class SemanticSearch;

// Quick answers: one question about what the user is listening to, answered
// by the in-process model over the layered context the caller knows, with the
// citations of a retrieved answer checked and, once, repaired. The context
// never leaves this computer. No instances: every operation is a function of
// its arguments (and, for `ask`, of the services it is handed).
class LLMQuery {
public:
    // One turn of a chat history (see renderConversationPrompt).
    using ConversationMessage = LLMQueryConversationMessage;

    // What the caller knows about the source; `documents`, when present,
    // replace the three text layers.
    struct LayeredContext {
        std::optional<QString> fullSource;
        std::optional<QString> sourceTitle;
        std::optional<QString> positionExcerpt;
        std::optional<QString> positionLabel; // for the caller; no step reads it
        std::optional<QString> liveTail;
        std::vector<AssistantRAGDocument> documents;

        // No documents and no text in any layer; a layer of blanks is text.
        bool isEmpty() const;
    };

    // A failure of the quick answer, with the sentence shown to the user.
    class LLMError : public std::runtime_error {
    public:
        explicit LLMError(const QString& message)
            : std::runtime_error(message.toStdString())
        {
        }
        QString message() const { return QString::fromStdString(what()); }
    };

    struct AskResult {
        QString text;
        std::vector<AssistantRAGCitation> citations; // in order of first use
        std::optional<int> citationValidationVersion;
        bool retrievalWasUsed = false;
    };

    // What `ask` works with. `generate` and `builtinModelSetting` are called
    // on the main thread; the search and the prompt building on the caller's.
    // The prompt building is asked for at each answer, since the area that
    // provides it is wired after this one.
    struct Services {
        std::function<QFuture<QString>(ChatRequest, std::stop_token)> generate;
        SemanticSearch* search = nullptr;
        std::function<AssistantPromptBuilding*()> promptBuilding;
        std::function<QString()> builtinModelSetting; // "llm.builtinModel"
    };

    static constexpr int maximumChunks = 8;
    static constexpr int maximumChunksPerSource = 3;
    static constexpr int retrievalCharacterBudget = 20000;
    static constexpr int promptCharacterBudget = 32000;
    static constexpr int citationValidationVersion = 3;
    static constexpr int recentCharacters = 1200;
    static constexpr int labelCharacters = 120;
    static constexpr int clarificationOptionCharacters = 240;

    // The fixed instructions of every quick answer.
    static QString systemPrompt();

    // The documents retrieval receives: the caller's non-blank documents, or
    // one document made from the first non-blank text layer.
    static std::vector<AssistantRAGDocument> retrievalDocuments(const LayeredContext& context);
    // The question, widened by the last of the recent text when it asks about "now".
    static QString retrievalQuery(const QString& question, const LayeredContext& context);
    // Whether the engine keeps the context on this computer; none: the in-process model.
    static bool keepsContextOnMac(const std::optional<TranslationEngineServer>& server);
    // Whitespace and control characters collapsed to single spaces, trimmed,
    // at most 120 characters; `fallback` when nothing is left.
    static QString singleLineLabel(const std::optional<QString>& text, const QString& fallback);
    // Whether `error` ends work because it was cancelled (always when the
    // caller's own work was).
    static bool isCancellationError(const std::exception_ptr& error, bool callerCancelled);
    // A reply that only asks the user to pick one of two or three readings.
    static bool isClarificationReply(const QString& text);

    // Answers `question`. Blocks: call it from a worker thread, never the main
    // thread. `onDraft` gets the model's first reply before its citations are
    // checked, on the calling thread. Throws LLMError, CancellationError, or
    // what retrieval, the prompt building or the engine throws.
    static AskResult ask(const QString& question, const LayeredContext& context,
                         const std::optional<TranslationEngineServer>& server,
                         const std::function<void(const QString&)>& onDraft, const Services& services,
                         std::stop_token token = {});

private:
    struct Prompt {
        QString system;
        QString user;
    };
    static QString generateOnMainThread(const Prompt& prompt, const std::optional<TranslationEngineServer>& server,
                                        const Services& services, std::stop_token token);
    static AskResult answerWithoutContext(const QString& question, const std::optional<TranslationEngineServer>& server,
                                          const std::function<void(const QString&)>& onDraft,
                                          const Services& services, std::stop_token token);
    static AskResult acceptOrRepair(AssistantPromptBuilding& builder, const QString& draft, const Prompt& prompt,
                                    const AssistantPromptBuilding::PromptPackage& package,
                                    const std::vector<AssistantRAGCitation>& offered,
                                    const std::optional<TranslationEngineServer>& server, const Services& services,
                                    std::stop_token token);
};

} // namespace qm
