// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/TelemetryCodedError.h"

#include <QString>

#include <exception>

namespace qm {

// A failure of a request to the local speech server, with its user message.
// A plain value: equal when case and payload are equal.
class MLXAudioClientError : public std::exception, public TelemetryCodedError {
public:
    enum class Case {
        invalidEndpoint,
        server,
        invalidSynthesisRequest,
        unexpectedModel,
        invalidResponse,
        emptyResult,
        voiceCloneConsentRequired,
    };

    // `message` is already in the interface language.
    static MLXAudioClientError invalidEndpoint(const QString& message);
    // "HTTP <status>: <detail>", as the server answered.
    static MLXAudioClientError server(const QString& message);
    // `message` is already in the interface language.
    static MLXAudioClientError invalidSynthesisRequest(const QString& message);
    static MLXAudioClientError unexpectedModel(const QString& expected, const QString& received);
    static MLXAudioClientError invalidResponse();
    static MLXAudioClientError emptyResult();
    static MLXAudioClientError voiceCloneConsentRequired();

    Case errorCase() const { return m_case; }
    // The carried text, or the expected path of `unexpectedModel`.
    const QString& text() const { return m_text; }
    // The received path of `unexpectedModel`.
    const QString& received() const { return m_received; }

    // The user message in the interface language; any thread.
    QString message() const;
    // "engine.endpoint", "engine.server", ... by case.
    QString telemetryCode() const override;
    const char* what() const noexcept override { return m_what.constData(); }

    friend bool operator==(const MLXAudioClientError& a, const MLXAudioClientError& b)
    {
        return a.m_case == b.m_case && a.m_text == b.m_text && a.m_received == b.m_received;
    }

private:
    MLXAudioClientError(Case errorCase, QString text = {}, QString received = {});

    Case m_case;
    QString m_text;
    QString m_received;
    QByteArray m_what;
};

} // namespace qm
