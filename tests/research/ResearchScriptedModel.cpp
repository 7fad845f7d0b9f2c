// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchScriptedModel.h"

#include "base/MainThread.h"
#include "research/ResearchFailure.h"

#include <gtest/gtest.h>

namespace qm::test {

void ResearchScriptedModel::install(ResearchStore::Dependencies& deps)
{
    deps.modelResolver = [this](std::stop_token, ResearchStore::Completion<ResearchStore::Server> done) {
        done({TranslationEngine::builtInServer(backendModel), nullptr});
    };
    deps.configuredCompletion = [this](const QString& system, const QString& prompt, const ResearchStore::Server&,
                                       const ResearchStore::CompletionPolicy& policy, std::stop_token,
                                       ResearchStore::Completion<QString> done) {
        requests.push_back({system, prompt, policy});
        ResearchOutcome<QString> reply;
        if (answer) {
            reply = answer(requests.size() - 1, requests.back());
        } else if (replies.empty()) {
            ADD_FAILURE() << "an unscripted request reached the model";
            reply.error = std::make_exception_ptr(ResearchFailure(QStringLiteral("no reply")));
        } else {
            reply.value = replies.front();
            replies.pop_front();
        }
        postToMainThread([done = std::move(done), reply = std::move(reply)] { done(reply); });
    };
}

std::vector<ResearchStore::CompletionPolicy> ResearchScriptedModel::policies() const
{
    std::vector<ResearchStore::CompletionPolicy> out;
    for (const Request& request : requests)
        out.push_back(request.policy);
    return out;
}

} // namespace qm::test
