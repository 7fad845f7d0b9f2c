// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenSpeechSidecarError.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

namespace qm {

namespace {

// The interface-string key of each case; "%@" stands for the payload.
QString keyOf(QwenSpeechSidecarError::Case errorCase)
{
    using Case = QwenSpeechSidecarError::Case;
    // Each text is both the English format and the lookup key for its translation, so rewording
    // one also changes the key that `description` looks up. Leaving out a default label lets the
    // compiler warn when a new case has no text.
    switch (errorCase) {
    case Case::invalidPack:
        return u"The pinned Qwen Speech path is invalid: %@."_qs;
    case Case::missingExecutable:
        return u"The optional mlx-audio 0.4.8 executable is not installed at %@."_qs;
    case Case::missingPack:
        return u"The pinned local Qwen Speech pack is missing or unsafe: %@."_qs;
    case Case::regionalPackNotInstalled:
        return u"The released regional Qwen Speech pack must be downloaded explicitly before use: %@."_qs;
    case Case::regionalCatalogFailed:
        // The payload is a whole description and brings its own full stop.
        return u"The signed regional Qwen Speech catalog could not be verified: %@"_qs;
    case Case::modelLoadFailed:
        return u"The local Qwen Speech server could not load %@."_qs;
    case Case::modelVerificationFailed:
        return u"The local Qwen Speech server did not confirm the exact pinned model %@."_qs;
    case Case::unsafeEndpoint:
        return u"Qwen Speech requires an exact HTTP loopback address."_qs;
    case Case::unsupportedManagedEndpoint:
        return u"The managed Qwen Speech sidecar can start only on 127.0.0.1:8765 or localhost:8765."_qs;
    case Case::noRequestedModels:
        return u"No Qwen speech engine is selected."_qs;
    case Case::unsafeLogDestination:
        return u"Quillmarsh could not create the private Qwen Speech diagnostic log."_qs;
    case Case::invalidHTTPResponse:
        return u"The local Qwen Speech server returned an invalid response."_qs;
    case Case::processExitedDuringStartup:
        return u"The installed Qwen Speech process exited before it became ready."_qs;
    case Case::startupTimedOut:
        return u"The local Qwen Speech server did not become ready in time."_qs;
    case Case::foreignServerOwner:
        return u"Another user's program is answering at the local speech server address."_qs;
    case Case::stopFailed:
        return u"The local Qwen Speech server could not be stopped."_qs;
    }
    // Reached only by a value outside the listed cases.
    return {};
}

// Depends on the order in which the cases are declared: those with a payload come first and
// `modelVerificationFailed` is the last of them. A payload case declared after it would have its
// payload discarded by the constructor, and its message would lack the path or repository.
bool carriesPayload(QwenSpeechSidecarError::Case errorCase)
{
    return errorCase <= QwenSpeechSidecarError::Case::modelVerificationFailed;
}

} // namespace

// `message()` runs inside the initializer list and reads the case and the payload, so both members
// must be declared before `m_what`; members are initialized in declaration order, whatever the
// order written here. A payload handed to a case that takes none is dropped, so it can reach no
// text.
QwenSpeechSidecarError::QwenSpeechSidecarError(Case errorCase, QString payload)
    : m_case(errorCase)
    , m_payload(carriesPayload(errorCase) ? std::move(payload) : QString())
    , m_what(message().toUtf8())
{
}

QwenSpeechSidecarError QwenSpeechSidecarError::invalidPack(const QString& repository)
{
    // The braced return, here and in the factories below, needs the constructor to stay
    // non-explicit.
    return {Case::invalidPack, repository};
}

QwenSpeechSidecarError QwenSpeechSidecarError::missingExecutable(const QString& path)
{
    return {Case::missingExecutable, path};
}

QwenSpeechSidecarError QwenSpeechSidecarError::missingPack(const QString& repository)
{
    return {Case::missingPack, repository};
}

// Thrown while the configuration is built, when the catalog releases a pack that is not installed
// or yields no pack for it.
QwenSpeechSidecarError QwenSpeechSidecarError::regionalPackNotInstalled(const QString& repository)
{
    return {Case::regionalPackNotInstalled, repository};
}

// Takes a finished sentence rather than a repository name, since its format adds no closing
// punctuation.
QwenSpeechSidecarError QwenSpeechSidecarError::regionalCatalogFailed(const QString& description)
{
    return {Case::regionalCatalogFailed, description};
}

QwenSpeechSidecarError QwenSpeechSidecarError::modelLoadFailed(const QString& repository)
{
    return {Case::modelLoadFailed, repository};
}

QwenSpeechSidecarError QwenSpeechSidecarError::modelVerificationFailed(const QString& repository)
{
    return {Case::modelVerificationFailed, repository};
}

// The cases without a payload are returned bare and converted implicitly, so the type must remain
// constructible from a case alone.
QwenSpeechSidecarError QwenSpeechSidecarError::unsafeEndpoint() { return Case::unsafeEndpoint; }
QwenSpeechSidecarError QwenSpeechSidecarError::unsupportedManagedEndpoint() { return Case::unsupportedManagedEndpoint; }
QwenSpeechSidecarError QwenSpeechSidecarError::noRequestedModels() { return Case::noRequestedModels; }
QwenSpeechSidecarError QwenSpeechSidecarError::unsafeLogDestination() { return Case::unsafeLogDestination; }
QwenSpeechSidecarError QwenSpeechSidecarError::invalidHTTPResponse() { return Case::invalidHTTPResponse; }
QwenSpeechSidecarError QwenSpeechSidecarError::processExitedDuringStartup() { return Case::processExitedDuringStartup; }
QwenSpeechSidecarError QwenSpeechSidecarError::startupTimedOut() { return Case::startupTimedOut; }
QwenSpeechSidecarError QwenSpeechSidecarError::foreignServerOwner() { return Case::foreignServerOwner; }
QwenSpeechSidecarError QwenSpeechSidecarError::stopFailed() { return Case::stopFailed; }

// The untranslated text, stable across interface languages. For `missingPack` with "owner/name"
// the placeholder is filled to give "The pinned local Qwen Speech pack is missing or unsafe:
// owner/name." Formats without a placeholder are passed the empty payload. Because the constructor
// calls this, it may use nothing but the case and the payload.
QString QwenSpeechSidecarError::message() const
{
    return formatPlaceholders(keyOf(m_case), {m_payload});
}

// Translates the key first and fills in the payload afterwards; the other order would look up a
// text containing a path or repository name, which matches no key. The lookup happens at each
// call, not when the error is made.
QString QwenSpeechSidecarError::description() const
{
    return formatPlaceholders(localizedFromDefaults(keyOf(m_case)), {m_payload});
}

QString QwenSpeechSidecarError::telemetryCode() const
{
    // Codes are coarser than cases and leave out the payload, so no path or repository name gets
    // into them. An invalid, a missing and a not installed pack all report "pack.missing", and
    // only the message tells them apart.
    switch (m_case) {
    case Case::invalidPack:
    case Case::missingPack:
    case Case::regionalPackNotInstalled: return QStringLiteral("pack.missing");
    case Case::missingExecutable: return QStringLiteral("runtime.missing");
    case Case::regionalCatalogFailed: return QStringLiteral("catalog.failed");
    case Case::modelLoadFailed: return QStringLiteral("engine.loadFailed");
    case Case::modelVerificationFailed: return QStringLiteral("model.corrupt");
    // A refused log destination shares its code with the two address errors, so "engine.endpoint"
    // does not by itself prove a bad address.
    case Case::unsafeEndpoint:
    case Case::unsupportedManagedEndpoint:
    case Case::unsafeLogDestination: return QStringLiteral("engine.endpoint");
    case Case::noRequestedModels: return QStringLiteral("engine.noModel");
    case Case::invalidHTTPResponse: return QStringLiteral("engine.response");
    case Case::processExitedDuringStartup: return QStringLiteral("engine.exited");
    case Case::startupTimedOut: return QStringLiteral("engine.timeout");
    case Case::foreignServerOwner: return QStringLiteral("engine.foreignOwner");
    case Case::stopFailed: return QStringLiteral("engine.stopFailed");
    }
    // Keeps the code non-empty for a value outside the listed cases.
    return QStringLiteral("unknown");
}

} // namespace qm
