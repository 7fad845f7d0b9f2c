// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http/HttpRequest.h"

#include <chrono>
#include <optional>

namespace qm {

struct SpeechServerEndpoint;

// The six requests sent to the local speech server, each with its method,
// path, headers and time limit. The three requests of the server's manager
// (health, load, unload) ask for a fresh answer; the client's three use none.
class SpeechServerRequests {
public:
    static constexpr std::chrono::seconds probeTimeout{2};
    static constexpr std::chrono::seconds healthTimeout{2};
    static constexpr std::chrono::seconds loadTimeout{900};
    static constexpr std::chrono::seconds unloadTimeout{2};
    static constexpr std::chrono::seconds transcriptionTimeout{600};
    static constexpr std::chrono::seconds speechTimeout{300};

    // GET v1/models, as the client's readiness probe.
    static HttpRequest modelListProbe(const SpeechServerEndpoint& endpoint);
    // GET v1/models, as the manager's health check; `timeout` shortens the
    // limit when the caller's wait has less time left (never lengthens it).
    static HttpRequest health(const SpeechServerEndpoint& endpoint,
                              std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // POST v1/models?model_name=<directory>; none when no address can be formed.
    static std::optional<HttpRequest> modelLoad(const SpeechServerEndpoint& endpoint, const QString& packDirectory);
    // DELETE v1/models?model_name=<identifier>; none when no address can be formed.
    static std::optional<HttpRequest> modelUnload(const SpeechServerEndpoint& endpoint, const QString& modelID);
    // POST v1/audio/transcriptions with the multipart body streamed from `bodyFile`.
    static HttpRequest transcription(const SpeechServerEndpoint& endpoint, const QByteArray& boundary,
                                     const QString& bodyFile);
    // POST v1/audio/speech with a JSON body.
    static HttpRequest speech(const SpeechServerEndpoint& endpoint, const QByteArray& json);
};

} // namespace qm
