// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/store/ResearchStore.h"

#include <deque>
#include <functional>
#include <vector>

namespace qm::test {

// The research store's model, scripted: the resolver gives a backend named
// `backendModel`, and each request takes the next of `replies` (or what
// `answer` says when set), handed back in a later main-thread event as a
// real model's reply would be. Every request is recorded.
class ResearchScriptedModel {
public:
    struct Request {
        QString system;
        QString prompt;
        ResearchStore::CompletionPolicy policy;
    };
    using Answer = std::function<ResearchOutcome<QString>(std::size_t call, const Request&)>;

    void install(ResearchStore::Dependencies& deps);
    // The policies of the requests so far, in order.
    std::vector<ResearchStore::CompletionPolicy> policies() const;

    QString backendModel = QStringLiteral("marsh-model");
    std::deque<QString> replies;
    Answer answer;
    std::vector<Request> requests;
};

} // namespace qm::test
