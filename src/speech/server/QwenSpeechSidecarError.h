// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/TelemetryCodedError.h"

#include <QString>

#include <exception>

namespace qm {

// One failure of the local speech server side. A plain value: two errors are
// equal when their case and payload are equal. Its description is the text the
// user sees, in the interface language.
class QwenSpeechSidecarError : public std::exception, public TelemetryCodedError {
public:
    enum class Case {
        // With a payload: a pack's repository, except where noted.
        invalidPack,
        missingExecutable,        // the executable's path
        missingPack,
        regionalPackNotInstalled,
        regionalCatalogFailed,    // the underlying error's description
        modelLoadFailed,
        modelVerificationFailed,
        // Without a payload.
        unsafeEndpoint,
        unsupportedManagedEndpoint,
        noRequestedModels,
        unsafeLogDestination,
        invalidHTTPResponse,
        processExitedDuringStartup,
        startupTimedOut,
        // A program of another user answers at the server's address.
        foreignServerOwner,
        // A release or stop of the server did not complete.
        stopFailed,
    };

    static QwenSpeechSidecarError invalidPack(const QString& repository);
    static QwenSpeechSidecarError missingExecutable(const QString& path);
    static QwenSpeechSidecarError missingPack(const QString& repository);
    static QwenSpeechSidecarError regionalPackNotInstalled(const QString& repository);
    static QwenSpeechSidecarError regionalCatalogFailed(const QString& description);
    static QwenSpeechSidecarError modelLoadFailed(const QString& repository);
    static QwenSpeechSidecarError modelVerificationFailed(const QString& repository);
    static QwenSpeechSidecarError unsafeEndpoint();
    static QwenSpeechSidecarError unsupportedManagedEndpoint();
    static QwenSpeechSidecarError noRequestedModels();
    static QwenSpeechSidecarError unsafeLogDestination();
    static QwenSpeechSidecarError invalidHTTPResponse();
    static QwenSpeechSidecarError processExitedDuringStartup();
    static QwenSpeechSidecarError startupTimedOut();
    static QwenSpeechSidecarError foreignServerOwner();
    static QwenSpeechSidecarError stopFailed();

    Case errorCase() const { return m_case; }
    const QString& payload() const { return m_payload; }

    // The English text.
    QString message() const;
    // The text in the interface language; callable from any thread.
    QString description() const;
    // "pack.missing", "engine.timeout", ... by case.
    QString telemetryCode() const override;
    // The English text, for logs and std::exception users.
    const char* what() const noexcept override { return m_what.constData(); }

    friend bool operator==(const QwenSpeechSidecarError& a, const QwenSpeechSidecarError& b)
    {
        return a.m_case == b.m_case && a.m_payload == b.m_payload;
    }

private:
    QwenSpeechSidecarError(Case errorCase, QString payload = {});

    Case m_case;
    QString m_payload;
    QByteArray m_what;
};

} // namespace qm
