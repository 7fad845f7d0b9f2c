// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

struct HttpResponse;

// How the speech server's replies are read. Only a real HTTP reply is ever
// accepted; what a reply holds beyond what is read here is ignored.
class SpeechServerReplies {
public:
    // The client's model-list probe: the listed identifiers, or why the probe
    // failed (in the interface language).
    struct ProbeResult {
        QStringList modelIDs;
        std::optional<QString> failure;
    };
    static ProbeResult readProbe(const HttpResponse& response);

    // The manager's health check: the loaded models (absolute, standardised
    // identifiers only). Throws QwenSpeechSidecarError::invalidHTTPResponse for
    // a wrong status or shape, json::JsonError for a body that is not JSON.
    static QStringList readHealth(const HttpResponse& response);

    // A model load succeeded (any 2xx).
    static bool isLoadSuccess(const HttpResponse& response);
    // A model unload succeeded (any 2xx, or 404: it was not loaded).
    static bool isUnloadSuccess(const HttpResponse& response);

    // The common check of a transcription or speech reply. Throws
    // MLXAudioClientError: invalidResponse without an HTTP reply, server
    // ("HTTP <status>: <detail>") for a status outside 2xx.
    static void checkWorkReply(const HttpResponse& response);
    // The recognised text of a transcription reply body, untrimmed: a JSON
    // object's "text", or the JSON lines of a streamed answer.
    static QString transcriptText(const QByteArray& body);
    // The WAV bytes of a speech reply; throws MLXAudioClientError::emptyResult
    // for a bare header or less.
    static QByteArray speechAudio(const QByteArray& body);

    // The longest reply body any of these readers needs.
    static constexpr qint64 maxBodyBytes = qint64(512) * 1024 * 1024;
};

} // namespace qm
