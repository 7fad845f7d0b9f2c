// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/MLXAudioClientError.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

namespace qm {

// Holds each request failure as a case with up to two strings, made through the static factories.
// message and telemetryCode both switch on the case, so a new case needs a branch in each. The
// constructor calls message to fill m_what, which works only because m_what is declared after the
// members that message reads. what() therefore keeps the wording from construction, while message
// localises again on each call.
MLXAudioClientError::MLXAudioClientError(Case errorCase, QString text, QString received)
    : m_case(errorCase)
    , m_text(std::move(text))
    , m_received(std::move(received))
    , m_what(message().toUtf8())
{
}

MLXAudioClientError MLXAudioClientError::invalidEndpoint(const QString& message)
{
    return {Case::invalidEndpoint, message};
}

MLXAudioClientError MLXAudioClientError::server(const QString& message)
{
    return {Case::server, message};
}

MLXAudioClientError MLXAudioClientError::invalidSynthesisRequest(const QString& message)
{
    return {Case::invalidSynthesisRequest, message};
}

MLXAudioClientError MLXAudioClientError::unexpectedModel(const QString& expected, const QString& received)
{
    // The expected path goes into the text slot and the received one into its own; message relies
    // on this order.
    return {Case::unexpectedModel, expected, received};
}

// The bare case converts through the non-explicit constructor, leaving both strings empty.
MLXAudioClientError MLXAudioClientError::invalidResponse() { return Case::invalidResponse; }
MLXAudioClientError MLXAudioClientError::emptyResult() { return Case::emptyResult; }
MLXAudioClientError MLXAudioClientError::voiceCloneConsentRequired() { return Case::voiceCloneConsentRequired; }

QString MLXAudioClientError::message() const
{
    switch (m_case) {
    case Case::invalidEndpoint:
    case Case::server:
    case Case::invalidSynthesisRequest:
        // The factory's text is returned as it is, without another localisation.
        return m_text;
    case Case::unexpectedModel:
        // The first %@ takes the expected path, the second the received one.
        return formatPlaceholders(
            localizedFromDefaults(u"The local speech server returned the wrong model path. Expected %@, received %@."_qs),
            {m_text, m_received});
    case Case::invalidResponse:
        return localizedFromDefaults(u"The local MLX Audio server returned an invalid response."_qs);
    case Case::emptyResult:
        return localizedFromDefaults(u"The local speech model returned no result."_qs);
    case Case::voiceCloneConsentRequired:
        return localizedFromDefaults(
            u"Voice cloning requires explicit consent before a reference recording can be sent to the local engine."_qs);
    }
    // Reached only if m_case holds a value outside the enumerators.
    return {};
}

QString MLXAudioClientError::telemetryCode() const
{
    // The codes depend on the case alone, so neither the language nor a path from the payload gets
    // into them.
    switch (m_case) {
    case Case::invalidEndpoint: return QStringLiteral("engine.endpoint");
    case Case::server: return QStringLiteral("engine.server");
    case Case::invalidSynthesisRequest: return QStringLiteral("engine.request");
    case Case::unexpectedModel: return QStringLiteral("engine.wrongModel");
    case Case::invalidResponse: return QStringLiteral("engine.response");
    case Case::emptyResult: return QStringLiteral("engine.empty");
    case Case::voiceCloneConsentRequired: return QStringLiteral("consent.required");
    }
    return QStringLiteral("unknown");
}

} // namespace qm
