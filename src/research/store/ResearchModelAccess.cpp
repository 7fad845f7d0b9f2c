// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchModelAccess.h"

#include "base/Json.h"
#include "base/OneShot.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "core/roles/LanguageModelControl.h"
#include "core/settings/SettingsKeys.h"
#include "models/LanguageModelPacks.h"
#include "research/AssistantResearchRouting.h"
#include "research/ResearchFailure.h"
#include "research/ResearchText.h"
#include "research/statistics/ResearchRequestPlanner.h"
#include "research/store/ResearchJob.h"
#include "research/store/ResearchStore.h"

#include <QSet>

#include <algorithm>

namespace qm {

namespace {

// Packs the message as an exception without throwing it, since asynchronous callers receive errors
// as part of an outcome.
std::exception_ptr failure(const char* message)
{
    return std::make_exception_ptr(ResearchFailure(QString::fromUtf8(message)));
}

QString effortName(ResearchStore::ReasoningEffort effort)
{
    switch (effort) {
    case ResearchStore::ReasoningEffort::low:
        return QStringLiteral("low");
    case ResearchStore::ReasoningEffort::medium:
        return QStringLiteral("medium");
    // Leaves the switch for the final return, which gives every path a value.
    case ResearchStore::ReasoningEffort::xhigh:
        break;
    }
    return QStringLiteral("xhigh");
}

// Counts graphemes, not UTF-16 units: an "e" followed by a combining accent is one character here,
// although its `size()` is 2.
int characterCount(const QString& text)
{
    return int(graphemeCount(text));
}

// A failure carried to the caller of an asynchronous entry.
template <typename T>
ResearchOutcome<T> failed(std::exception_ptr error)
{
    return {std::nullopt, std::move(error)};
}

} // namespace

ResearchModelAccess::ResearchModelAccess(ResearchStore& store) : ResearchStorePart(store) {}

ResearchModelAccess::~ResearchModelAccess() = default;

// Planning a question

void ResearchModelAccess::planRequest(const QString& question, const std::vector<ResearchSource>& sources,
                                bool hasSavedPassages, Completion<ResearchRequestPlan> done)
{
    QM_EXPECT_MAIN_THREAD();
    // A refusal reaches `done` before this call returns; no job has been started by then.
    if (!m_store.canStartWork()) {
        done({std::nullopt, failure(ResearchStore::busyMessage)});
        return;
    }
    // The id ties the job's later steps together: progress is accepted only while it is the active
    // one, and `finishJob` is given the same id.
    const QUuid jobID = m_store.beginJob(QString::fromUtf8(planningKey));
    // A job of its own, so a stop reaches the planner and its model request.
    auto job = std::make_shared<ResearchJob>();
    m_store.setJob(job);
    // The server slot starts empty and is shared by all completions of this plan, so the model is
    // resolved for the first request and reused for the next ones.
    const BlockingCompletion complete = plannerCompletion(std::make_shared<std::optional<Server>>(), jobID, question,
                                                          ResearchRequestPlanner::replyGrammar(sources, hasSavedPassages));
    QPointer<ResearchModelAccess> self(this);
    // The planner blocks while it waits for each reply, and the replies are produced on the main
    // thread, so the planner has to run elsewhere.
    m_store.runDetached<ResearchRequestPlan>(
        [question, sources, hasSavedPassages, complete](std::stop_token token) {
            return ResearchRequestPlanner::plan(question, sources, hasSavedPassages, complete, token);
        },
        job->token(),
        [self, job, jobID, done = std::move(done)](ResearchOutcome<ResearchRequestPlan> planned) {
            // The store is released first, then the job's waiters run, then the caller hears the
            // plan. The last two happen even when this object is gone, so nobody is left waiting.
            if (self)
                self->m_store.finishJob(jobID);
            job->end();
            done(std::move(planned));
        });
}

// Guards the progress shown to the user: a late report from an earlier request, from another job
// or from one being stopped fails one of the three tests and is ignored.
bool ResearchModelAccess::isCurrentCompletion(const QUuid& jobID, const QUuid& completionID) const
{
    return m_store.m_activeJobID == jobID && m_store.m_activeCompletionID == completionID && !m_store.m_isStopping;
}

void ResearchModelAccess::clearActiveCompletion(const QUuid& completionID)
{
    QM_EXPECT_MAIN_THREAD();
    // A newer request may have put its own id here; only the request that still owns the entry may
    // clear it.
    if (m_store.m_activeCompletionID == completionID)
        m_store.m_activeCompletionID.reset();
}

// Runs one model request and keeps the store's progress in step with it. The outcome passes
// through `finished`, which clears the active id on each path where this object still exists
// before it calls `done`.
void ResearchModelAccess::generate(const QString& systemPrompt, const QString& prompt, const Server& backend,
                             const QUuid& jobID, const CompletionPolicy& policy, std::stop_token token,
                             Completion<QString> done, const QString& grammar)
{
    QM_EXPECT_MAIN_THREAD();
    if (token.stop_requested()) {
        done(failed<QString>(std::make_exception_ptr(CancellationError())));
        return;
    }
    const QUuid completionID = QUuid::createUuid();
    m_store.m_activeCompletionID = completionID;
    // The count reached before this request, so that several requests of a job add up: with 1200
    // characters so far and 300 in this reply, 1500 are shown.
    const int base = m_store.m_generatedCharacters;
    m_store.setEngineProgressText(localizedFromDefaults(waitingKey));
    m_store.touchActivity();

    QPointer<ResearchModelAccess> self(this);
    auto finished = [self, jobID, completionID, base, token, done = std::move(done)](ResearchOutcome<QString> outcome) {
        if (!self) {
            done(std::move(outcome));
            return;
        }
        if (!outcome.succeeded()) {
            self->clearActiveCompletion(completionID);
            done(std::move(outcome));
            return;
        }
        // A stop while the model worked: the reply is dropped.
        if (token.stop_requested()) {
            self->clearActiveCompletion(completionID);
            done(failed<QString>(std::make_exception_ptr(CancellationError())));
            return;
        }
        if (self->isCurrentCompletion(jobID, completionID)) {
            // Never lets the count go back. If streaming had reached 1500 and the final reply has
            // 280 characters on a base of 1200, the sum of 1480 is passed over and 1500 stays.
            self->m_store.setGeneratedCharacters(std::max(self->m_store.m_generatedCharacters, base + characterCount(*outcome.value)));
            self->m_store.touchActivity();
        }
        // Cleared after the progress update, because `isCurrentCompletion` would be false once the
        // id is gone.
        self->clearActiveCompletion(completionID);
        done(std::move(outcome));
    };
    sendRequest(systemPrompt, prompt, backend, jobID, completionID, base, policy, grammar, token, std::move(finished));
}

// Takes the first way that is set up: a completion that receives the policy, then one that
// receives only prompts, server and token, then the language model. Only the last is given the
// grammar and the progress callbacks.
void ResearchModelAccess::sendRequest(const QString& systemPrompt, const QString& prompt, const Server& backend,
                                const QUuid& jobID, const QUuid& completionID, int base, const CompletionPolicy& policy,
                                const QString& grammar, std::stop_token token, Completion<QString> done)
{
    if (m_store.m_deps.configuredCompletion) {
        m_store.m_deps.configuredCompletion(systemPrompt, prompt, backend, policy, token, std::move(done));
        return;
    }
    if (m_store.m_deps.completion) {
        m_store.m_deps.completion(systemPrompt, prompt, backend, token, std::move(done));
        return;
    }
    QPointer<ResearchModelAccess> self(this);
    LanguageModelControl::ChatGeneration request;
    request.modelID = m_store.m_deps.languageModel->resolveBuiltinModel(backend.model);
    request.systemPrompt = systemPrompt;
    request.prompt = prompt;
    request.maxTokens = policy.maxTokens;
    // Zero temperature favours the most likely token at each step, so the reply varies as little
    // as possible.
    request.temperature = 0.0f;
    request.thinking = policy.thinking;
    request.grammar = grammar;
    if (policy.reasoningEffort)
        request.reasoningEffort = effortName(*policy.reasoningEffort);
    const QString streamingKey = QString::fromUtf8(policy.thinking ? thinkingKey : generatingKey);
    request.onText = [self, jobID, completionID, base, streamingKey](const QString& soFar) {
        if (!self || !self->isCurrentCompletion(jobID, completionID))
            return;
        // `soFar` is measured as the whole text of this reply, so it is added to the fixed base
        // and not to the previous count.
        self->m_store.setGeneratedCharacters(base + characterCount(soFar));
        self->m_store.setEngineProgressText(localizedFromDefaults(streamingKey));
        self->m_store.touchActivity();
    };
    // The engine may report from its own threads; the store is touched only
    // on the main thread.
    request.status = [self, jobID, completionID](const QString& line) {
        postToMainThread([self, jobID, completionID, line] {
            // Tested in the posted turn, not when the line was reported, because the request may
            // have ended in between. A repeated line does not count as activity.
            if (!self || !self->isCurrentCompletion(jobID, completionID) || line == self->m_store.m_engineProgressText)
                return;
            self->m_store.setEngineProgressText(line);
            self->m_store.touchActivity();
        });
    };
    m_store.m_deps.languageModel->generateChat(std::move(request), token,
                                       [done = std::move(done)](std::optional<QString> reply, std::exception_ptr error) {
                                           done({std::move(reply), std::move(error)});
                                       });
}

// A question counts as a follow-up only when it has the prefix and the rest parses as a follow-up
// context. It then gets 4096 tokens and thinking at low effort; any other question gets 2048
// tokens without thinking.
ResearchStore::CompletionPolicy ResearchModelAccess::planningPolicy(const QString& question)
{
    const QString& header = AssistantResearchRouting::followupPrefix;
    if (question.startsWith(header)) {
        try {
            // Called for its check alone: the parsed context is dropped, and text that does not
            // fit throws into the handler below.
            AssistantResearchRouting::FollowupContext::fromJson(
                json::parseObject(question.mid(header.size()).toUtf8()));
            return {4096, true, ReasoningEffort::low};
        } catch (const std::exception&) {
            // Not a follow-up after all: planned as any other question.
        }
    }
    return {2048, false, std::nullopt};
}

void ResearchModelAccess::planCompletion(const QString& systemPrompt, const QString& prompt, BackendSlot slot,
                                   const QUuid& jobID, const QString& question, const QString& grammar,
                                   std::stop_token token, Completion<QString> done)
{
    QM_EXPECT_MAIN_THREAD();
    const CompletionPolicy policy = planningPolicy(question);
    // A request with thinking goes out without the grammar, so the form of a follow-up's reply is
    // not enforced during generation.
    const QString shape = policy.thinking ? QString() : grammar;
    // Both the slot and the server in it may be absent; in either case the model is resolved
    // first.
    if (slot && *slot) {
        generate(systemPrompt, prompt, **slot, jobID, policy, token, std::move(done), shape);
        return;
    }
    QPointer<ResearchModelAccess> self(this);
    resolveModel(token, [self, systemPrompt, prompt, slot, jobID, policy, shape, token,
                         done = std::move(done)](ResearchOutcome<Server> resolved) mutable {
        // The outcome carries no error when only this object is gone, so a cancellation stands in
        // for it.
        if (!resolved.succeeded() || !self) {
            done(failed<QString>(resolved.error ? resolved.error : std::make_exception_ptr(CancellationError())));
            return;
        }
        // Kept for the planner's next request, which then skips the resolving.
        if (slot)
            *slot = *resolved.value;
        self->generate(systemPrompt, prompt, *resolved.value, jobID, policy, token, std::move(done), shape);
    });
}

// Turns the asynchronous `planCompletion` into a call that blocks the planner's thread. The
// request is posted to the main thread, and its outcome comes back through `reply`, as a value or
// as an error.
ResearchModelAccess::BlockingCompletion ResearchModelAccess::plannerCompletion(BackendSlot slot, const QUuid& jobID,
                                                                  const QString& question, const QString& grammar)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchModelAccess> self(this);
    return [self, slot, jobID, question, grammar](const QString& systemPrompt, const QString& prompt,
                                                  std::stop_token stop) {
        // The posted turn below could never run while the main thread sat in the wait, so such a
        // call is refused at once.
        if (isMainThread())
            throw std::logic_error("the planner's completion waits for the main thread and cannot run on it");
        OneShot<QString> reply;
        postToMainThread([self, slot, jobID, question, grammar, systemPrompt, prompt, stop, reply]() mutable {
            if (!self) {
                // The planner is still waiting on its thread, so it has to be answered even when
                // there is no one left to serve it.
                reply.fail(std::make_exception_ptr(CancellationError()));
                return;
            }
            self->planCompletion(systemPrompt, prompt, slot, jobID, question, grammar, stop,
                                 [reply](ResearchOutcome<QString> outcome) mutable {
                                     if (outcome.succeeded())
                                         reply.resume(std::move(*outcome.value));
                                     else
                                         reply.fail(outcome.error);
                                 });
        });
        return reply.wait(stop);
    };
}

std::optional<QString> ResearchModelAccess::pinnedModelRevision(const QString& modelID) const
{
    QM_EXPECT_MAIN_THREAD();
    // Only built-in ids have a pin; a retired one shares its successor's.
    if (!m_store.m_deps.languageModel->isBuiltinModel(modelID))
        return std::nullopt;
    // Looked up by the resolved id, as a retired id is mapped to its successor there; without a
    // pack for it there is no revision.
    const LanguageModelPack* pack = LanguageModelPacks::forModel(m_store.m_deps.languageModel->resolveBuiltinModel(modelID));
    if (!pack)
        return std::nullopt;
    return pack->revision;
}

void ResearchModelAccess::resolveModel(std::stop_token token, Completion<Server> done)
{
    QM_EXPECT_MAIN_THREAD();
    // A resolver among the store's dependencies takes the place of the whole default path,
    // including the wait for the setup scan.
    if (m_store.m_deps.modelResolver)
        m_store.m_deps.modelResolver(std::move(token), std::move(done));
    else
        defaultModelResolver(std::move(token), std::move(done));
}

void ResearchModelAccess::defaultModelResolver(std::stop_token token, Completion<Server> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchModelAccess> self(this);
    waitForSetupScan(token, [self, token, done = std::move(done)](bool cancelled) mutable {
        // The token is read again here because a stop may have come after the wait was decided.
        if (cancelled || !self || token.stop_requested()) {
            done(failed<Server>(std::make_exception_ptr(CancellationError())));
            return;
        }
        self->resolveInstalledModel(token, std::move(done));
    });
}

// Null when no getter was supplied or when it returns none. It is asked anew for each use and the
// pointer is not kept as a member.
AdaptiveSetupControl* ResearchModelAccess::adaptiveSetup() const
{
    return m_store.m_deps.adaptiveSetup ? m_store.m_deps.adaptiveSetup() : nullptr;
}

// Runs the setup's inventory check when nothing verified the installed models
// yet, then waits while a scan runs: on the setup's changes, never by polling.
void ResearchModelAccess::waitForSetupScan(std::stop_token token, std::function<void(bool cancelled)> done)
{
    using Phase = AdaptiveSetupControl::Phase;
    AdaptiveSetupControl* setup = adaptiveSetup();
    // Without a setup there is no scan to wait for; only a stop can then turn the answer into a
    // cancellation.
    if (!setup) {
        done(token.stop_requested());
        return;
    }
    const AdaptiveSetupControl::State state = setup->state();
    QPointer<ResearchModelAccess> self(this);
    if (state.phase == Phase::idle && !state.hasVerifiedInventory) {
        setup->scanInstalledComponents([self, token, done = std::move(done)]() mutable {
            if (!self) {
                done(true);
                return;
            }
            // Only a scan that another caller started may still run.
            AdaptiveSetupControl* again = self->adaptiveSetup();
            if (again && again->state().phase == Phase::scanning && !token.stop_requested())
                self->waitForSetupScan(token, std::move(done));
            else
                done(token.stop_requested());
        });
        return;
    }
    if (state.phase != Phase::scanning || token.stop_requested()) {
        done(token.stop_requested());
        return;
    }
    // One wait that ends on the first of: the scan's end, a stop.
    struct Wait {
        QMetaObject::Connection changed;
        std::function<void(bool)> done;
        std::optional<std::stop_callback<std::function<void()>>> onStop;
        void end(bool cancelled)
        {
            // The slot owns this object, so disconnecting also gives up that hold on it.
            QObject::disconnect(changed);
            // Taking `done` out makes the end happen once: if the scan finishes and a stop
            // follows, the second call finds it empty.
            if (auto finish = std::exchange(done, nullptr))
                finish(cancelled);
        }
    };
    auto wait = std::make_shared<Wait>();
    wait->done = std::move(done);
    // The signal also comes for changes within a scan; the wait goes on until the phase is no
    // longer `scanning`.
    wait->changed = connect(setup, &AdaptiveSetupControl::changed, this, [wait, setup = QPointer(setup)] {
        if (!setup || setup->state().phase != Phase::scanning)
            wait->end(false);
    });
    // Weak, because the stop callback is stored inside the `Wait`: a strong reference would make
    // it own itself and never be freed.
    std::weak_ptr<Wait> weak = wait;
    // A stop may be requested from another thread, and a token already stopped runs the callback
    // during this very line. Posting puts the end in a main-thread turn of its own in both cases.
    wait->onStop.emplace(token, std::function<void()>([weak] {
        postToMainThread([weak] {
            if (auto waiting = weak.lock())
                waiting->end(true);
        });
    }));
}

// Finds the chosen model and checks that it is installed; a known result from the last scan saves
// the check of the files.
void ResearchModelAccess::resolveInstalledModel(std::stop_token token, Completion<Server> done)
{
    const QString stored = m_store.m_deps.builtinModelSetting ? m_store.m_deps.builtinModelSetting()
                                                      : SettingsKeys::builtinLLMModelRaw.read();
    // The stored id may be an outdated one, so the resolved id is used for every test and for the
    // server.
    const QString modelID = m_store.m_deps.languageModel->resolveBuiltinModel(stored);
    if (m_store.m_deps.modelsInstalledAtLastScan && m_store.m_deps.modelsInstalledAtLastScan().contains(modelID)) {
        done({TranslationEngine::builtInServer(modelID), nullptr});
        return;
    }
    // The detached work holds its own share of the control, which therefore lives until the check
    // is over.
    std::shared_ptr<LanguageModelControl> languageModel = m_store.m_deps.languageModel;
    // The check may read the model's files: off the main thread.
    m_store.runDetached<bool>([languageModel, modelID](std::stop_token) { return languageModel->isBuiltinModelInstalled(modelID); },
                      token, [modelID, done = std::move(done)](ResearchOutcome<bool> installed) {
                          // A check that failed passes on its own error; only a clear "not
                          // installed" asks the user to install the model.
                          if (!installed.succeeded()) {
                              done(failed<Server>(installed.error));
                          } else if (!*installed.value) {
                              done(failed<Server>(std::make_exception_ptr(
                                  ResearchFailure(QString::fromLatin1(installModelMessage)))));
                          } else {
                              done({TranslationEngine::builtInServer(modelID), nullptr});
                          }
                      });
}

} // namespace qm
