// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A chat store in small for the agent loop (messages, attachments, the
// approval card answered by a policy the test sets) and a scripted engine
// that plays one reply per generation, word by word as the engine streams,
// within the request's token bound (a word a token), and records every
// request.

#include "assistant/agent/AgentApprovalContinuation.h"
#include "assistant/agent/AssistantActionLog.h"
#include "assistant/agent/AssistantAgent.h"
#include "assistant/repository/AssistantRepository.h"
#include "base/MainThread.h"
#include "base/MainThreadWait.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QPromise>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace qm::test {

class FakeAgentHost final : public AssistantAgentHost {
public:
    enum class Answer { approve, refuse, approveTwice, stop, leaveOpen };

    FakeAgentHost() : m_repository(AssistantRepository::Options{QDir::home().filePath(u"chats"_qs), {}, {}}) {}

    std::vector<AssistantMessage> chat;
    std::map<QUuid, AssistantAttachmentContext> files;
    AgentApprovalContinuation continuation;
    std::vector<AssistantToolProposal> proposals;
    Answer answer = Answer::approve;

    std::vector<AssistantMessage> messages() override { return chat; }
    std::map<QUuid, AssistantAttachmentContext> attachments() override { return files; }
    AssistantRepository& repository() override { return m_repository; }
    OneShot<bool> requestAgentApproval(const AssistantToolProposal& proposal) override
    {
        proposals.push_back(proposal);
        OneShot<bool> wait = continuation.begin();
        // The card answers later, from the event loop, as a person would.
        postToMainThread([this] {
            switch (answer) {
            case Answer::approve:
                continuation.resume(true);
                break;
            case Answer::refuse:
                continuation.resume(false);
                break;
            case Answer::approveTwice:
                continuation.resume(true);
                continuation.resume(true);
                break;
            case Answer::stop:
                continuation.cancel();
                break;
            case Answer::leaveOpen:
                break;
            }
        });
        return wait;
    }
    void appendAgentToolMessage(const AssistantMessage& message) override
    {
        runOnMainThreadAndWait([&] { chat.push_back(message); });
    }

    std::vector<AssistantMessage> toolMessages() const
    {
        std::vector<AssistantMessage> tools;
        for (const AssistantMessage& message : chat)
            if (message.role == AssistantMessageRole::tool)
                tools.push_back(message);
        return tools;
    }

private:
    AssistantRepository m_repository;
};

// Makes `host`'s chat one user question `text` followed by the answer being
// written, which `request` fills; returns the question, to which a test may
// still attach files.
inline AssistantMessage& askInChat(FakeAgentHost& host, AssistantAgent::Request& request, const QString& text)
{
    AssistantMessage question;
    question.conversationID = request.conversation.id;
    question.role = AssistantMessageRole::user;
    question.text = text;
    AssistantMessage placeholder;
    placeholder.conversationID = request.conversation.id;
    placeholder.role = AssistantMessageRole::assistant;
    placeholder.status = AssistantMessageStatus::generating;
    request.assistantMessageID = placeholder.id;
    host.chat = {question, placeholder};
    return host.chat.front();
}

struct ScriptedGenerations {
    std::mutex mutex;
    std::deque<QString> replies;
    std::vector<ChatRequest> requests;
    std::optional<QString> reasoning; // handed to the next generation's reasoning callback
    bool allOnMainThread = true;

    std::function<QFuture<QString>(ChatRequest, std::stop_token)> generate()
    {
        return [this](ChatRequest request, std::stop_token) {
            QPromise<QString> promise;
            promise.start();
            std::lock_guard lock(mutex);
            allOnMainThread = allOnMainThread && isMainThread();
            if (reasoning && request.onReasoning)
                request.onReasoning(*std::exchange(reasoning, std::nullopt));
            requests.push_back(request);
            const QString script = replies.empty() ? u"(unscripted)"_qs : replies.front();
            if (!replies.empty())
                replies.pop_front();
            QString reply;
            qsizetype from = 0;
            int tokens = 0;
            while (from < script.size() && !(request.maxTokens && tokens >= *request.maxTokens)) {
                qsizetype next = script.indexOf(u' ', from + 1);
                next = next < 0 ? script.size() : next;
                reply += script.mid(from, next - from);
                from = next;
                ++tokens;
                if (request.onToken)
                    request.onToken(reply);
            }
            if (request.onStop)
                request.onStop(from < script.size() ? LlmStopReason::length : LlmStopReason::endOfTurn);
            promise.addResult(reply);
            promise.finish();
            return promise.future();
        };
    }
};

// Runs one request on a worker while the main thread serves it, for at most
// `limit` (a real model takes minutes where a scripted engine takes moments).
struct TurnOutcome {
    std::optional<AssistantAgentResult> result;
    std::exception_ptr failure;
};

inline TurnOutcome runTurn(AssistantAgentHost& host, const AssistantAgent::Dependencies& dependencies,
                           const AssistantAgent::Request& request, std::stop_token token = {},
                           std::chrono::milliseconds limit = hangLimit)
{
    TurnOutcome outcome;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            outcome.result = AssistantAgent::runAssistantAgentTurn(host, dependencies, request, token);
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        done = true;
    });
    const bool finished = pumpUntil([&] { return done.load(); }, limit);
    worker.join();
    EXPECT_TRUE(finished);
    return outcome;
}

// Puts one user question `text` in `host`'s chat and runs the turn over
// `services`, the engine saying `replies` in turn, at `autonomy`, logging to
// `log`; with `showModelNames` the chat's tool messages carry the results.
inline TurnOutcome askOverServices(FakeAgentHost& host, const QString& text, std::deque<QString> replies,
                                   const QString& autonomy, const AssistantToolServices& services,
                                   AssistantActionLog& log, bool showModelNames = false)
{
    AssistantMessage question;
    question.role = AssistantMessageRole::user;
    question.text = text;
    host.chat = {question};
    ScriptedGenerations engine;
    engine.replies = std::move(replies);
    AssistantAgent::Dependencies deps;
    deps.generate = engine.generate();
    deps.autonomyRaw = [autonomy] { return autonomy; };
    deps.showModelNames = [showModelNames] { return showModelNames; };
    deps.actionLog = &log;
    AssistantAgent::Request request;
    request.services = services;
    return runTurn(host, deps, request);
}

} // namespace qm::test
