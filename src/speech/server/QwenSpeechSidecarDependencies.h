// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http/HttpRequest.h"
#include "platform/http/HttpResponse.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

namespace qm {

class HttpClient;
class QwenSpeechSidecarProcess;
struct QwenSpeechSidecarLaunch;
struct QwenSpeechSidecarPack;

// Every effect the speech server manager has outside itself, replaceable by
// tests. The blocking ones run on the manager's worker, never on the main thread.
struct QwenSpeechSidecarDependencies {
    // An executable file exists at the path.
    std::function<bool(const QString& path)> isExecutable;
    // The pack's on-disk verification.
    std::function<bool(const QwenSpeechSidecarPack& pack)> verifyPack;
    // Creates the folder (and the missing ones above it) and makes it 0700; throws.
    std::function<void(const QString& folder)> preparePrivateDirectory;
    // Performs one request; transport errors are thrown.
    std::function<HttpResponse(const HttpRequest& request, std::stop_token token)> request;
    // Starts the server; throws when it cannot.
    std::function<std::shared_ptr<QwenSpeechSidecarProcess>(const QwenSpeechSidecarLaunch& launch)> launch;
    // Waits; throws CancellationError when the token stops first.
    std::function<void(std::chrono::nanoseconds duration, std::stop_token token)> sleep;
    // Monotonic seconds.
    std::function<double()> monotonicNow;
    std::function<void(const QString& line)> logInfo;
    std::function<void(const QString& line)> logError;

    // The real effects, with requests sent through `http`.
    static QwenSpeechSidecarDependencies live(const HttpClient& http);
};

} // namespace qm
