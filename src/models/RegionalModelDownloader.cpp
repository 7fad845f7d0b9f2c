// SPDX-License-Identifier: GPL-3.0-or-later
// The downloader's configuration, pack keys and errors.
#include "models/RegionalModelDownloader.h"

#include "core/AppFolders.h"
#include "base/Json.h"
#include "models/ModelMessages.h"
#include "models/SHA256Digest.h"

#include <QDir>

#include <limits>

namespace qm {

using Downloader = RegionalModelDownloader;

// ---------------------------------------------------------------------------
// Configuration

namespace {

QString joined(const QString& folder, const QString& item)
{
    // Cleaning removes doubled slashes and resolves "." and ".." in the text, so the same folder
    // written in two ways can be recognised by string comparison. Symbolic links are not followed.
    return QDir::cleanPath(folder + u'/' + item);
}

// The folder of earlier Whisper-family model downloads.
constexpr auto whisperDownloadItem = "huggingface/models/argmaxinc/whisperkit-coreml";

} // namespace

QString Downloader::defaultRootURL()
{
    // The result is a file-system path, not a URL. The item is handed to appDataFolder and then
    // appended to the folder that comes back.
    const QString item = u"models/v1"_qs;
    return joined(appDataFolder(item), item);
}

QStringList Downloader::defaultLocalReuseRoots()
{
    const QString home = QDir::homePath();
    const QString whisper = QString::fromLatin1(whisperDownloadItem);
    const QStringList candidates{
        joined(appDataFolder(u"mlx-audio-packs"_qs), u"mlx-audio-packs"_qs),
        joined(home, u".cache/huggingface/hub"_qs),
        joined(home, u"Library/Caches/huggingface/hub"_qs),
        joined(appDataFolder(u"hf-home"_qs), u"hf-home/hub"_qs),
        joined(appDataFolder(whisper), whisper),
        joined(appDocumentsFolder(whisper), whisper),
    };
    // Candidates can coincide when the application folders lie under the home folder. The first
    // occurrence stays and the order is kept.
    QStringList out;
    for (const QString& candidate : candidates) {
        if (!out.contains(candidate))
            out.append(candidate);
    }
    return out;
}

// Settings left out of the configuration take the defaults above. value_or evaluates its argument
// first, so the default paths are worked out even when the caller supplies its own.
Downloader::RegionalModelDownloader(Configuration configuration)
    : m_root(QDir::cleanPath(configuration.rootURL.value_or(defaultRootURL())))
    , m_googleDriveAPIKey(std::move(configuration.googleDriveAPIKey))
    , m_postActivationHook(std::move(configuration.postActivationHook))
    , m_localReuseRoots(configuration.localReuseRoots.value_or(defaultLocalReuseRoots()))
    , m_fullFileVerifier(std::move(configuration.fullFileVerifier))
{
    // An empty verifier is replaced by the real integrity check, so m_fullFileVerifier can be
    // called later without testing it. A supplied one takes over the check completely.
    if (!m_fullFileVerifier) {
        m_fullFileVerifier = [](const QString& path, qint64 count, const QString& sha256, bool bypass) {
            return ArtifactIntegrity::verify(path, count, sha256, bypass);
        };
    }
}

std::optional<QString> Downloader::googleDriveAPIKey() const
{
    if (!m_googleDriveAPIKey)
        return std::nullopt;
    // The callback is asked on each call and its answer is not stored here, so a key that changes
    // while the program runs is picked up.
    return m_googleDriveAPIKey();
}

QString Downloader::installDirectory(const Pack& pack) const
{
    // The revision is the last folder, so two revisions of a pack lie side by side. With root
    // "/data/v1" and installDirectory "voice-pack" the result is "/data/v1/voice-pack/" followed
    // by the revision.
    return QDir::cleanPath(m_root + u'/' + pack.installDirectory + u'/' + pack.revision);
}

std::unique_lock<std::recursive_mutex> Downloader::enterExecutor() const
{
    // The mutex is held for as long as the caller keeps the returned lock; dropping the result
    // releases it at once. Being recursive, it lets a thread that already holds it enter again,
    // and it becomes free when the last of those locks is gone.
    return std::unique_lock(m_executor);
}

void Downloader::setInstallFlightProbe(std::function<bool(const QString&)> probe)
{
    // The lock guards only the stored function. An empty function removes the probe, after which
    // installFlightRunning answers false.
    std::lock_guard lock(m_probeLock);
    m_installFlightProbe = std::move(probe);
}

bool Downloader::installFlightRunning(const QString& installDirectory) const
{
    std::function<bool(const QString&)> probe;
    {
        // The probe is copied under the lock and called after its release, so a slow probe does
        // not block the setter and a probe may itself replace the stored one. A call already under
        // way can therefore still run the old probe after it was replaced, and what that probe
        // captures must live long enough.
        std::lock_guard lock(m_probeLock);
        probe = m_installFlightProbe;
    }
    return probe && probe(installDirectory);
}

// ---------------------------------------------------------------------------
// Pack keys

QString Downloader::manifestKey(const Pack& pack)
{
    // The encoder of the original writes compact JSON with sorted keys and "/"
    // escaped; the key must stay stable across versions, so it is kept.
    const QByteArray encoded = json::write(pack.toJson(), json::WriteOptions{false, true});
    // The digest covers the pack's encoded JSON, so two packs with the same id and revision but
    // different encoded content get different keys.
    const QString digest = SHA256Digest::hexString(SHA256Digest::of(encoded));
    // A validated id contains neither "@" nor "#", which keeps the three parts of the key
    // separable.
    return pack.id + u'@' + pack.revision + u'#' + digest;
}

QString Downloader::stagingName(const Pack& pack)
{
    // The digest is the piece after "#", so a key "voice-pack@ab12#9f" would become
    // "voice-pack-ab12-9f". For a validated pack the name has at most 120 + 1 + 40 + 1 + 64 = 226
    // characters, all usable in a single folder name and below the usual limit of 255.
    const QStringList pieces = manifestKey(pack).split(u'#', Qt::SkipEmptyParts);
    const QString digest = pieces.isEmpty() ? u"invalid"_qs : pieces.last();
    return pack.id + u'-' + pack.revision + u'-' + digest;
}

qint64 Downloader::totalBytes(const Pack& pack)
{
    qint64 total = 0;
    for (const FileArtifact& file : pack.files) {
        // Validation requires each count to be positive but does not limit the sum. Two files of
        // 6e18 bytes would pass the 64-bit maximum of about 9.22e18, so the total stops at that
        // maximum instead of wrapping to a negative number.
        if (__builtin_add_overflow(total, file.byteCount, &total))
            return std::numeric_limits<qint64>::max();
    }
    return total;
}

// ---------------------------------------------------------------------------
// Errors

Downloader::DownloadError::DownloadError(Kind kind, QString text, qint64 expected, qint64 actual, QStringList failures,
                                         bool resumable)
    : std::runtime_error("model download failed")
    , m_kind(kind)
    , m_text(std::move(text))
    , m_expected(expected)
    , m_actual(actual)
    , m_failures(std::move(failures))
    , m_resumable(resumable)
{
    // message() needs the members, which are set only after the base class, so the what() text is
    // put in place here.
    static_cast<std::runtime_error&>(*this) = std::runtime_error(message().toStdString());
}

Downloader::DownloadError Downloader::DownloadError::noSources(const QString& packID)
{
    return DownloadError(Kind::noSources, packID);
}
Downloader::DownloadError Downloader::DownloadError::untrustedRedirectHost(const QString& host)
{
    return DownloadError(Kind::untrustedRedirectHost, host);
}
Downloader::DownloadError Downloader::DownloadError::httpStatus(int status)
{
    // The status code travels in the expected-size slot, and both message functions print it from
    // there.
    return DownloadError(Kind::httpStatus, {}, status);
}
Downloader::DownloadError Downloader::DownloadError::unexpectedContentType(const QString& contentType)
{
    return DownloadError(Kind::unexpectedContentType, contentType);
}
Downloader::DownloadError Downloader::DownloadError::invalidContentRange(const QString& header)
{
    return DownloadError(Kind::invalidContentRange, header);
}
Downloader::DownloadError Downloader::DownloadError::responseSizeMismatch(qint64 expected, qint64 actual)
{
    return DownloadError(Kind::responseSizeMismatch, {}, expected, actual);
}
Downloader::DownloadError Downloader::DownloadError::downloadExceededManifest(qint64 expected, qint64 actual)
{
    return DownloadError(Kind::downloadExceededManifest, {}, expected, actual);
}
Downloader::DownloadError Downloader::DownloadError::allSourcesFailed(const QString& relativePath,
                                                                      const QStringList& failures, bool resumable)
{
    // The caller decides whether a new attempt can help, and canResume returns that flag
    // unchanged. The two sizes are unused for this kind and stay 0.
    return DownloadError(Kind::allSourcesFailed, relativePath, 0, 0, failures, resumable);
}
Downloader::DownloadError Downloader::DownloadError::unsafeLocalPath(const QString& path)
{
    return DownloadError(Kind::unsafeLocalPath, path);
}
Downloader::DownloadError Downloader::DownloadError::promotionFailed(const QString& reason)
{
    return DownloadError(Kind::promotionFailed, reason);
}
Downloader::DownloadError Downloader::DownloadError::manifestNotReleased()
{
    return DownloadError(Kind::manifestNotReleased);
}
Downloader::DownloadError Downloader::DownloadError::googleDriveAPIKeyMissing()
{
    return DownloadError(Kind::googleDriveAPIKeyMissing);
}
Downloader::DownloadError Downloader::DownloadError::invalidResolverResponse()
{
    return DownloadError(Kind::invalidResolverResponse);
}
Downloader::DownloadError Downloader::DownloadError::conflictingManifestDestination()
{
    return DownloadError(Kind::conflictingManifestDestination);
}
Downloader::DownloadError Downloader::DownloadError::outOfSpace(const QString& path)
{
    // The path is kept for comparison, though neither message function shows it.
    return DownloadError(Kind::outOfSpace, path);
}

bool Downloader::DownloadError::canResume() const
{
    switch (m_kind) {
    case Kind::httpStatus: {
        // A client error other than a time-out or a rate limit answers the same way every time.
        const int code = status();
        // So 404 and 416 are final, while 408, 429 and 503 may be tried again. Codes below 400
        // that still ended in an error also count as resumable.
        return code < 400 || code >= 500 || code == 408 || code == 429;
    }
    case Kind::allSourcesFailed: return m_resumable;
    // These outcomes depend on the pack, the configuration or what the server chose to send, and
    // are reported as final.
    case Kind::noSources:
    case Kind::untrustedRedirectHost:
    case Kind::unexpectedContentType:
    case Kind::manifestNotReleased:
    case Kind::googleDriveAPIKeyMissing:
    case Kind::conflictingManifestDestination: return false;
    // These may turn out differently on another attempt, for example once disk space has been
    // freed, as the outOfSpace text asks.
    case Kind::invalidContentRange:
    case Kind::responseSizeMismatch:
    case Kind::downloadExceededManifest:
    case Kind::unsafeLocalPath:
    case Kind::promotionFailed:
    case Kind::invalidResolverResponse:
    case Kind::outOfSpace: return true;
    }
    return true;
}

QString Downloader::DownloadError::message() const
{
    // Texts from outside are joined with "+" and only numbers go through arg(), so a "%1" inside a
    // host name or header is not taken for a placeholder.
    switch (m_kind) {
    case Kind::noSources: return u"No model source is available for "_qs + m_text + u'.';
    case Kind::untrustedRedirectHost: return u"The mirror redirected to an untrusted host: "_qs + m_text;
    case Kind::httpStatus: return u"The model server returned HTTP %1."_qs.arg(m_expected);
    case Kind::unexpectedContentType: return u"The model server returned "_qs + m_text + u" instead of a model file."_qs;
    case Kind::invalidContentRange: return u"Invalid resume response: "_qs + m_text;
    case Kind::responseSizeMismatch:
        return u"Model response size mismatch (expected %1, got %2)."_qs.arg(m_expected).arg(m_actual);
    case Kind::downloadExceededManifest:
        return u"Model download exceeded its manifest size (expected %1, got %2)."_qs.arg(m_expected).arg(m_actual);
    case Kind::allSourcesFailed: return u"All sources failed for "_qs + m_text + u": "_qs + m_failures.join(u" | "_qs);
    case Kind::unsafeLocalPath: return u"Unsafe model installation path: "_qs + m_text;
    case Kind::promotionFailed: return u"Could not activate the verified model: "_qs + m_text;
    case Kind::manifestNotReleased: return u"Regional model mirrors are not released."_qs;
    case Kind::googleDriveAPIKeyMissing: return u"Google Drive access is not configured in this build."_qs;
    case Kind::invalidResolverResponse: return u"The mirror returned an invalid download response."_qs;
    case Kind::conflictingManifestDestination:
        return u"A different signed model manifest is already installing to this immutable destination."_qs;
    case Kind::outOfSpace:
        return u"This computer ran out of free space during the download. Free some space and press Install again."_qs;
    }
    return {};
}

QString Downloader::DownloadError::localizedDescription() const
{
    using modelmessages::localized;
    // The numbers are written as plain digits without grouping, the same form message() gives
    // them.
    const QString expected = QString::number(m_expected);
    const QString actual = QString::number(m_actual);
    // The fixed sentence and its values are passed separately, so the sentence stays the same
    // whatever the values are. The wording repeats message() with %@ as placeholder, and a change
    // to one belongs in the other too.
    switch (m_kind) {
    case Kind::noSources: return localized(u"No model source is available for %@."_qs, {m_text});
    case Kind::untrustedRedirectHost: return localized(u"The mirror redirected to an untrusted host: %@"_qs, {m_text});
    case Kind::httpStatus: return localized(u"The model server returned HTTP %@."_qs, {expected});
    case Kind::unexpectedContentType:
        return localized(u"The model server returned %@ instead of a model file."_qs, {m_text});
    case Kind::invalidContentRange: return localized(u"Invalid resume response: %@"_qs, {m_text});
    case Kind::responseSizeMismatch:
        return localized(u"Model response size mismatch (expected %@, got %@)."_qs, {expected, actual});
    case Kind::downloadExceededManifest:
        return localized(u"Model download exceeded its manifest size (expected %@, got %@)."_qs, {expected, actual});
    case Kind::allSourcesFailed:
        return localized(u"All sources failed for %@: %@"_qs, {m_text, m_failures.join(u" | "_qs)});
    case Kind::unsafeLocalPath: return localized(u"Unsafe model installation path: %@"_qs, {m_text});
    case Kind::promotionFailed: return localized(u"Could not activate the verified model: %@"_qs, {m_text});
    case Kind::manifestNotReleased:
    case Kind::googleDriveAPIKeyMissing:
    case Kind::invalidResolverResponse:
    case Kind::conflictingManifestDestination:
    // The texts of these five kinds contain no values, so message() already gives the fixed
    // sentence. A kind whose text gains a value needs its own case above.
    case Kind::outOfSpace: return localized(message());
    }
    return message();
}

bool Downloader::DownloadError::operator==(const DownloadError& other) const
{
    // The resumable flag takes part, so two allSourcesFailed errors with the same path and
    // failures still differ if only one can be resumed.
    return m_kind == other.m_kind && m_text == other.m_text && m_expected == other.m_expected
        && m_actual == other.m_actual && m_failures == other.m_failures && m_resumable == other.m_resumable;
}

} // namespace qm
