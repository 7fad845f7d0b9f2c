// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/MeetingAssistant.h"

#include <QPromise>

#include <deque>
#include <exception>
#include <memory>

namespace qm::test {

// Generations of the meeting assistant that the test answers by hand, in the
// order they were asked for.
struct HeldGenerations {
    struct Call {
        ChatRequest request;
        std::stop_token stop;
        std::shared_ptr<QPromise<QString>> promise;
    };
    std::deque<Call> calls;

    MeetingAssistant::Generate generate()
    {
        return [this](ChatRequest request, std::stop_token stop) {
            auto promise = std::make_shared<QPromise<QString>>();
            promise->start();
            calls.push_back({std::move(request), stop, promise});
            return promise->future();
        };
    }
    static void reply(Call& call, const QString& text)
    {
        call.promise->addResult(text);
        call.promise->finish();
    }
    static void fail(Call& call, std::exception_ptr error)
    {
        call.promise->setException(error);
        call.promise->finish();
    }
};

} // namespace qm::test
