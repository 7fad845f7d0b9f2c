// SPDX-License-Identifier: GPL-3.0-or-later
// The quick answer's flow: the guard, the direct answer without context, and
// the answer over retrieved passages.
#include "llm/query/LLMQuery.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "base/MainThreadWait.h"
#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "library/SemanticSearch.h"

#include <QStringList>

namespace qm {

namespace {

AssistantPromptBuilding::Retrieval passagesOf(const AssistantRAGRetrieval& retrieval)
{
    AssistantPromptBuilding::Retrieval passages;
    passages.query = retrieval.query;
    passages.wasTruncated = retrieval.wasTruncated;
    for (const AssistantRAGRetrievedChunk& match : retrieval.matches)
        passages.passages.push_back({match.citation.id, match.citation.sourceName, match.chunk.text,
                                     match.citation.sourceID, match.citation.chunkID,
                                     match.citation.location.chunkIndex, match.citation.location.page,
                                     match.citation.location.startTimeSeconds,
                                     match.citation.location.endTimeSeconds});
    return passages;
}

std::vector<AssistantRAGCitation> citationsOf(const AssistantRAGRetrieval& retrieval)
{
    std::vector<AssistantRAGCitation> citations;
    for (const AssistantRAGRetrievedChunk& match : retrieval.matches)
        citations.push_back(match.citation);
    return citations;
}

} // namespace

QString LLMQuery::systemPrompt()
{
    static const QString prompt = QStringList{
        u"You are Quillmarsh's assistant, answering questions about audio the user has been listening to (video, "
        u"podcast, meeting, or any system audio)."_qs,
        QString(),
        u"You may receive up to three context layers:"_qs,
        u"  • FULL SOURCE — the entire pre-fetched transcript of what's playing"_qs,
        u"  • CURRENT POSITION — an excerpt around where the user is RIGHT NOW"_qs,
        u"  • RECENTLY HEARD — the last ~60 sec of live capture"_qs,
        QString(),
        u"Rules:"_qs,
        u"  • DEFAULT: answer immediately and confidently. Don't hedge, don't ask back."_qs,
        u"  • Treat CURRENT POSITION as the PRIMARY focus when the question is about     \"now / just / recent / "
        u"this moment\". Use FULL SOURCE for broader questions     (overview, comparison, summaries)."_qs,
        u"  • Answer concisely. When local retrieved sources are supplied, cite factual     claims with the exact "
        u"[QM-CIT:id] marker printed beside the supporting source."_qs,
        u"  • Never invent details. If the transcript doesn't contain enough info, say     so plainly."_qs,
        u"  • Match the user's language: Russian → Russian, English → English."_qs,
        QString(),
        u"CLARIFYING QUESTIONS — use sparingly, only when the user's question is *truly* ambiguous (e.g. \"is that "
        u"really so?\" with no clear referent, or \"what did they mean?\" when multiple recent claims could match). "
        u"When you DO need to clarify, format your reply as exactly:"_qs,
        QString(),
        u"CLARIFY:"_qs,
        u"1. <option a, short>"_qs,
        u"2. <option b, short>"_qs,
        u"3. <option c, short>"_qs,
        QString(),
        u"— and nothing else. The user will tap one option and you'll get a follow-up. Never use this format for "
        u"questions you can already answer."_qs,
    }.join(u'\n');
    return prompt;
}

QString LLMQuery::generateOnMainThread(const Prompt& prompt, const std::optional<TranslationEngineServer>& server,
                                       const Services& services, std::stop_token token)
{
    if (!services.generate || !services.builtinModelSetting)
        throw std::logic_error("LLMQuery was made without its engine");
    std::optional<QFuture<QString>> future;
    // The model is chosen anew before every generation, on the main thread
    // where the settings and the engine live.
    runOnMainThreadAndWait([&] {
        const bool builtIn = server && server->kind == TranslationEngineServer::Kind::builtInMLX;
        ChatRequest request;
        request.model = BuiltinModels::resolve(builtIn ? server->model : services.builtinModelSetting());
        request.instructions = prompt.system;
        request.prompt = prompt.user;
        request.status = [](const QString& status) { QuillmarshLog::listen.info(u"MLX Ask: "_qs + status); };
        future = services.generate(std::move(request), token);
    });
    if (!future)
        throw CancellationError(); // the application is going away
    future->waitForFinished();
    return future->result();
}

LLMQuery::AskResult LLMQuery::answerWithoutContext(const QString& question,
                                                   const std::optional<TranslationEngineServer>& server,
                                                   const std::function<void(const QString&)>& onDraft,
                                                   const Services& services, std::stop_token token)
{
    const Prompt prompt{systemPrompt(),
                        u"Question: "_qs + question
                            + u"\n\n(no local audio source is currently available; answer from general knowledge)"_qs};
    const QString reply = generateOnMainThread(prompt, server, services, token);
    if (onDraft)
        onDraft(reply);
    return {reply, {}, std::nullopt, false};
}

LLMQuery::AskResult LLMQuery::ask(const QString& question, const LayeredContext& context,
                                  const std::optional<TranslationEngineServer>& server,
                                  const std::function<void(const QString&)>& onDraft, const Services& services,
                                  std::stop_token token)
{
    // It waits for the engine, which hands its work back to the main thread.
    if (isMainThread())
        throw std::logic_error("LLMQuery::ask blocks and must not run on the main thread");
    const std::vector<AssistantRAGDocument> documents = retrievalDocuments(context);
    // Nothing has been sent anywhere yet.
    if (!(documents.empty() && context.isEmpty()) && !keepsContextOnMac(server))
        throw LLMError(localizedFromDefaults(u"Quick Ask keeps transcript context on this computer. Use Local AI, or "
                                             u"open Assistant Hub to review a network source request."_qs));
    if (documents.empty())
        return answerWithoutContext(question, server, onDraft, services, token);

    SemanticSearch& search = requiredCollaborator(services.search, "LLMQuery", "search");
    AssistantPromptBuilding& builder = requiredCollaborator(
        services.promptBuilding ? services.promptBuilding() : nullptr, "LLMQuery", "promptBuilding");
    const AssistantRAGRetrieval retrieval = search.retrieveChunks(
        retrievalQuery(question, context), documents, maximumChunks, maximumChunksPerSource, retrievalCharacterBudget,
        token);
    throwIfCancelled(token);
    if (retrieval.matches.empty())
        return {localizedFromDefaults(u"I couldn't find relevant evidence in the selected sources. Try a more specific "
                                      u"question or choose another file."_qs),
                {}, citationValidationVersion, true};

    const AssistantPromptBuilding::PromptPackage package =
        builder.buildPromptPackage(question, passagesOf(retrieval), promptCharacterBudget);
    const Prompt prompt{package.system + u"\n\n"_qs + systemPrompt(), package.lastMessage.value_or(question)};
    const QString draft = generateOnMainThread(prompt, server, services, token);
    if (onDraft)
        onDraft(draft);
    return acceptOrRepair(builder, draft, prompt, package, citationsOf(retrieval), server, services, token);
}

} // namespace qm
