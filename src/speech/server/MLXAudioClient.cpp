// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/MLXAudioClient.h"

#include "base/Json.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"
#include "resources/UseLease.h"
#include "speech/server/MLXAudioClientError.h"
#include "speech/server/MultipartBodyFile.h"
#include "speech/server/SpeechModelPath.h"
#include "speech/server/SpeechPackDirectoryLookup.h"
#include "speech/server/SpeechServerAccess.h"
#include "speech/server/SpeechServerAddress.h"
#include "speech/server/SpeechServerEndpoint.h"
#include "speech/server/SpeechServerReplies.h"
#include "speech/server/SpeechServerRequests.h"
#include "speech/server/SpeechTelemetry.h"
#include "speech/server/internal/SpeechErrorText.h"

#include <QJsonObject>

namespace qm {

namespace {

using Manifest = SpeechModelPackManifest;
using Purpose = QwenTTSSynthesisRequest::Purpose;

// The handle's model must be the pack's directory, by standardised path.
void verifyLoadedModel(const MLXAudioModelHandle& model, const QString& packDirectory)
{
    // Both paths go through the same standardisation, so the comparison is between like forms.
    const QString expected = standardizedModelPath(packDirectory);
    // A server may list a model under a name that is not a path. Such an id can't be tied to the
    // verified directory, so it is refused and reported unchanged.
    const bool absolute = model.modelID.startsWith(u'/');
    const QString received = absolute ? standardizedModelPath(model.modelID) : model.modelID;
    if (!absolute || received != expected)
        throw MLXAudioClientError::unexpectedModel(expected, received);
}

// Gives the lease back and waits until it is back, however the request ends.
class HeldLease {
public:
    explicit HeldLease(std::shared_ptr<UseLease> lease) : m_lease(std::move(lease)) {}
    ~HeldLease()
    {
        // A null lease means there is nothing to give back. Otherwise the destructor blocks until
        // the release has finished, also while an exception unwinds the stack.
        if (m_lease)
            m_lease->release().wait();
    }
    // A copy would release the same lease a second time.
    HeldLease(const HeldLease&) = delete;
    HeldLease& operator=(const HeldLease&) = delete;

private:
    std::shared_ptr<UseLease> m_lease;
};

} // namespace

// Dependencies holds references, and copying it copies only those, so the objects behind them must
// outlive the client.
MLXAudioClient::MLXAudioClient(Dependencies dependencies)
    : m_deps(dependencies)
{
}

const Manifest::Artifact& MLXAudioClient::recognitionArtifact(const QString& asrMode)
{
    // The match is exact and case-sensitive: "Quality" selects the small model.
    return asrMode == u"quality" ? Manifest::qwen3ASR17B() : Manifest::qwen3ASR06B();
}

const Manifest::Artifact& MLXAudioClient::presetVoiceArtifact(const QString& ttsMode)
{
    return ttsMode == u"studio" ? Manifest::qwen3TTS17BCustomVoice() : Manifest::qwen3TTS06BCustomVoice();
}

const Manifest::Artifact& MLXAudioClient::artifactFor(const Purpose& purpose)
{
    // Tested before the mode, which has no influence on a clone request.
    if (purpose.kind == Purpose::Kind::voiceClone)
        return Manifest::qwen3TTS17BBase();
    return purpose.mode == QwenTTSMode::studio ? Manifest::qwen3TTS17BCustomVoice()
                                               : Manifest::qwen3TTS06BCustomVoice();
}

MLXAudioServerStatus MLXAudioClient::status(std::stop_token token) const
{
    // The null engine name keeps readiness from recording a failed pack lookup, and the result is
    // not reported either.
    return readiness(Manifest::qwen3TTS17BBase(), nullptr, std::move(token));
}

MLXAudioServerStatus MLXAudioClient::speechStatus(std::stop_token token) const
{
    const auto& artifact = recognitionArtifact(SettingsKeys::qwenASRModeRaw.read(m_deps.defaults));
    // Telemetry is written in two places: readiness records a failed pack lookup while it still
    // has the exception, and reportEngineStatus records the other outcomes. The same name must go
    // to both.
    const MLXAudioServerStatus result = readiness(artifact, speechEngineName, std::move(token));
    reportEngineStatus(speechEngineName, result);
    return result;
}

MLXAudioServerStatus MLXAudioClient::voiceStatus(std::stop_token token) const
{
    const auto& artifact = presetVoiceArtifact(SettingsKeys::qwenTTSModeRaw.read(m_deps.defaults));
    // Same split as in speechStatus, under the voice engine's name.
    const MLXAudioServerStatus result = readiness(artifact, voiceEngineName, std::move(token));
    reportEngineStatus(voiceEngineName, result);
    return result;
}

std::optional<MLXAudioModelHandle> MLXAudioClient::readySpeechModel(std::stop_token token) const
{
    const auto& artifact = recognitionArtifact(SettingsKeys::qwenASRModeRaw.read(m_deps.defaults));
    // Goes through the full check but passes no engine name, so asking for a handle leaves no
    // telemetry.
    return readiness(artifact, nullptr, std::move(token)).handle();
}

std::optional<MLXAudioModelHandle> MLXAudioClient::readyVoiceModel(const QwenTTSSynthesisRequest& request,
                                                                   std::stop_token token) const
{
    // The artifact comes from the request, not from the voice mode setting that voiceStatus reads.
    return readiness(artifactFor(request.purpose), nullptr, std::move(token)).handle();
}

MLXAudioServerStatus MLXAudioClient::readiness(const Manifest::Artifact& artifact, const char* engineName,
                                               std::stop_token token) const
{
    // Comes first so that a disabled pack costs neither a disk lookup nor a network request.
    if (!SettingsKeys::qwenSpeechPackEnabled.read(m_deps.defaults))
        return MLXAudioServerStatus::disabled();
    QString packDirectory;
    try {
        // A lookup failure becomes a status here, whereas synthesize lets the same failure reach
        // its caller.
        packDirectory = m_deps.packs.installedVerifiedPackDirectory(artifact);
    } catch (...) {
        if (engineName)
            m_deps.telemetry.recordSetupFailure(QString::fromLatin1(engineName), std::current_exception());
        return MLXAudioServerStatus::packUnavailable(speechErrorText(std::current_exception()));
    }
    const MLXAudioServerStatus result = probeModels(packDirectory, artifact.repository, std::move(token));
    // This status covers both a failed exchange and a model list that was read as a failure;
    // either way the server's owner is told.
    if (result.statusCase() == MLXAudioServerStatus::Case::unreachable)
        forgetUnreachableServer();
    return result;
}

MLXAudioServerStatus MLXAudioClient::probeModels(const QString& packDirectory, const QString& repository,
                                                 std::stop_token token) const
{
    const SpeechServerAddress address =
        SpeechServerAddress::accept(SettingsKeys::qwenAudioServerURLRaw.read(m_deps.defaults));
    // A rejected address ends the check before a secret is looked up or a request is sent.
    if (!address.isAccepted())
        return MLXAudioServerStatus::invalidEndpoint(address.failureMessage());
    const SpeechServerEndpoint endpoint{address.root(), m_deps.server.bearerSecret(address.root())};
    SpeechServerReplies::ProbeResult listed;
    // Only HttpError is turned into a status. An exception of another type passes through here and
    // through readiness to the caller.
    try {
        listed = SpeechServerReplies::readProbe(m_deps.http.fetch(SpeechServerRequests::modelListProbe(endpoint),
                                                                  SpeechServerReplies::maxBodyBytes, token));
    } catch (const HttpError& error) {
        return MLXAudioServerStatus::unreachable(error.message());
    }
    if (listed.failure)
        return MLXAudioServerStatus::unreachable(*listed.failure);
    const QString expected = standardizedModelPath(packDirectory);
    for (const QString& id : listed.modelIDs) {
        // The handle carries the id as the server listed it, not the standardised path, because
        // that id is sent back as the model name in later requests. The first match wins.
        if (id.startsWith(u'/') && standardizedModelPath(id) == expected)
            return MLXAudioServerStatus::ready({address.root(), id});
    }
    // The server answered but holds a different model, so this is kept apart from unreachable and
    // the server is not forgotten.
    return MLXAudioServerStatus::modelNotLoaded(repository, listed.modelIDs);
}

void MLXAudioClient::forgetUnreachableServer() const
{
    // The address is taken from the setting again because probeModels returns only a status. A
    // rejected address has no accepted root to release.
    const SpeechServerAddress address =
        SpeechServerAddress::accept(SettingsKeys::qwenAudioServerURLRaw.read(m_deps.defaults));
    if (address.isAccepted())
        m_deps.server.releaseExternalServer(address.root());
}

void MLXAudioClient::reportEngineStatus(const char* engineName, const MLXAudioServerStatus& status) const
{
    const QString engine = QString::fromLatin1(engineName);
    switch (status.statusCase()) {
    case MLXAudioServerStatus::Case::disabled:
    // Reporting this case here as well would record one failed lookup twice. A disabled pack is
    // not recorded at all.
    case MLXAudioServerStatus::Case::packUnavailable: // recorded with the lookup's own failure
        return;
    case MLXAudioServerStatus::Case::ready:
        m_deps.telemetry.recordEngineState(engine, u"ready"_qs, std::nullopt);
        return;
    // Covers the remaining failures, such as an unreachable server or a model that is not loaded.
    // The code is written twice, inside the state text after "failed:" and on its own.
    default:
        m_deps.telemetry.recordEngineState(engine, u"failed:"_qs + status.code(), status.code());
    }
}

QString MLXAudioClient::transcribe(const QString& audioPath, const std::optional<QString>& language,
                                   const MLXAudioModelHandle& model, std::stop_token token) const
{
    // The body file and the request must carry the same boundary, or the server could not split
    // the parts.
    const QByteArray boundary = MultipartBodyFile::newBoundary();
    // A named local, so that the object is still alive while fetch works from its path.
    const MultipartBodyFile body(MultipartBodyFile::newPath(), boundary, model.modelID, language, audioPath);
    const SpeechServerEndpoint endpoint{model.server, m_deps.server.bearerSecret(model.server)};
    const HttpResponse response = m_deps.http.fetch(SpeechServerRequests::transcription(endpoint, boundary, body.path()),
                                                    SpeechServerReplies::maxBodyBytes, std::move(token));
    // Runs before the checks below so that an error reported by the server is not hidden behind a
    // generic invalid response.
    SpeechServerReplies::checkWorkReply(response);
    if (response.bodyTruncated)
        throw MLXAudioClientError::invalidResponse();
    // Trimming comes before the empty check, so a transcript of nothing but whitespace counts as
    // no result.
    const QString text = SpeechServerReplies::transcriptText(response.body).trimmed();
    if (text.isEmpty())
        throw MLXAudioClientError::emptyResult();
    return text;
}

QByteArray MLXAudioClient::synthesize(const QString& text, const std::optional<QString>& language,
                                      const MLXAudioModelHandle& model, const QwenTTSSynthesisRequest& request,
                                      bool voiceCloneConsent, std::stop_token token) const
{
    // Outside the try and before the lease: a failed lookup takes no lease and does not make the
    // owner forget the server.
    const QString packDirectory = m_deps.packs.installedVerifiedPackDirectory(artifactFor(request.purpose));
    try {
        // Declared inside the try so that its destructor runs before the handler below. Moved
        // outside, the server would be released while this request still held its lease.
        const HeldLease lease(m_deps.server.acquireUse(model.server, LocalComputeCoordinator::Workload::voice, token));
        // Checked with the lease held and before anything is sent. A mismatch throws
        // MLXAudioClientError, which the handler below does not catch, so the server stays known.
        verifyLoadedModel(model, packDirectory);
        // The body is built, with its consent and field checks, before sendSpeech starts, so a
        // refused request never reaches the network.
        return sendSpeech(speechRequestBody(text, language, model, request, voiceCloneConsent), model, token);
    } catch (const HttpError&) {
        // The lease is back by now; an adopted server that stopped answering
        // is forgotten so the next check starts clean.
        m_deps.server.releaseExternalServer(model.server);
        throw;
    }
}

QByteArray MLXAudioClient::sendSpeech(const QByteArray& body, const MLXAudioModelHandle& model,
                                      std::stop_token token) const
{
    // The secret is looked up for the handle's server, not for the address now in the settings,
    // which may have changed since the handle was made.
    const SpeechServerEndpoint endpoint{model.server, m_deps.server.bearerSecret(model.server)};
    const HttpResponse response = m_deps.http.fetch(SpeechServerRequests::speech(endpoint, body),
                                                    SpeechServerReplies::maxBodyBytes, std::move(token));
    SpeechServerReplies::checkWorkReply(response);
    // A cut-off reply would yield incomplete audio, so it is refused rather than passed on.
    if (response.bodyTruncated)
        throw MLXAudioClientError::invalidResponse();
    return SpeechServerReplies::speechAudio(response.body);
}

QByteArray MLXAudioClient::speechRequestBody(const QString& text, const std::optional<QString>& language,
                                             const MLXAudioModelHandle& model, const QwenTTSSynthesisRequest& request,
                                             bool voiceCloneConsent)
{
    QJsonObject body{{u"model"_qs, model.modelID},
                     {u"input"_qs, text},
                     {u"response_format"_qs, u"wav"_qs},
                     {u"stream"_qs, false}};
    // An absent and an empty language are treated alike: the key is left out.
    if (language && !language->isEmpty())
        body.insert(u"lang_code"_qs, *language);
    if (request.purpose.kind == Purpose::Kind::voiceClone) {
        // Consent is checked before the fields, so a clone request that lacks consent and is also
        // malformed reports the missing consent.
        if (!voiceCloneConsent)
            throw MLXAudioClientError::voiceCloneConsentRequired();
        // A voice that is set but empty is refused too, since only its presence is tested.
        if (request.voice || !request.referenceAudio)
            throw MLXAudioClientError::invalidSynthesisRequest(localizedFromDefaults(
                u"A Base voice-clone request requires reference audio and must not include a preset voice."_qs));
        body.insert(u"ref_audio"_qs, *request.referenceAudio);
        // The reference transcript is optional; an empty one is omitted instead of being sent as
        // an empty string.
        if (request.referenceText && !request.referenceText->isEmpty())
            body.insert(u"ref_text"_qs, *request.referenceText);
    } else {
        // The reference fields are tested for presence, so even an empty reference text makes a
        // preset request invalid. The voice must be set and not empty.
        if (!request.voice || request.voice->isEmpty() || request.referenceAudio || request.referenceText)
            throw MLXAudioClientError::invalidSynthesisRequest(
                localizedFromDefaults(u"A CustomVoice request requires one preset voice and no reference fields."_qs));
        body.insert(u"voice"_qs, *request.voice);
    }
    return json::write(body, {.pretty = false});
}

} // namespace qm
