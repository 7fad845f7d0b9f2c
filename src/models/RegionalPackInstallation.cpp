// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/RegionalPackInstallation.h"

#include "base/CancellationError.h"
#include "models/ArtifactIntegrity.h"
#include "models/ModelMessages.h"
#include "models/RegionalMirrorRequests.h"
#include "models/internal/RegionalStreamingDownload.h"
#include "platform/http/HttpError.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>

namespace qm {

namespace {

using Downloader = RegionalModelDownloader;
using DownloadError = Downloader::DownloadError;
using Provider = RegionalModelDistribution::Provider;

constexpr auto incomingFolder = ".incoming";
constexpr auto payloadFolder = "payload";
constexpr auto partialExtension = ".partial";

// The text a failed source attempt is listed with: the error's message in
// the interface language.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DownloadError& e) {
        return e.localizedDescription();
    } catch (const ArtifactIntegrity::VerificationError& e) {
        return e.localizedDescription();
    } catch (const HttpError& e) {
        return modelmessages::localized(e.message());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return modelmessages::localized(HttpError::messageFor(HttpError::Kind::Other));
    }
}

// Whether trying again can get past `error`: only a source's refusal cannot.
bool canResumeAfter(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DownloadError& e) {
        return e.canResume();
    } catch (...) {
        return true;
    }
}

bool isOutOfSpace(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DownloadError& e) {
        return e.kind() == DownloadError::Kind::outOfSpace;
    } catch (...) {
        return false;
    }
}

} // namespace

// What one file's installation needs to know.
struct RegionalPackInstallation::FileContext {
    const Pack& pack;
    const RegionalModelDistribution::FileArtifact& file;
    const std::vector<Provider>& sources;
    QString payload;
    QString target;
    qint64 completedBefore = 0;
    qint64 total = 0;
    const ProgressHandler& progress;
};

RegionalPackInstallation::RegionalPackInstallation(RegionalModelDownloader& downloader,
                                                   const RegionalMirrorRequests& mirrors, const HttpClient& client,
                                                   PartialWriter writer)
    : m_downloader(downloader)
    , m_mirrors(mirrors)
    , m_client(client)
    , m_writer(std::move(writer))
{
}

QString RegionalPackInstallation::performInstall(const Pack& pack, RegionalModelDistribution::ManifestStatus status,
                                                 RegionalModelDistribution::RegionPreference regionPreference,
                                                 const std::optional<QString>& localeRegionCode,
                                                 const ProgressHandler& progress, std::stop_token token) const
{
    const QString destination = m_downloader.installDirectory(pack);
    if (const auto existing = existingTree(pack, destination))
        return *existing;
    if (status != RegionalModelDistribution::ManifestStatus::released)
        throw DownloadError::manifestNotReleased();
    const std::vector<Provider> sources = pack.providers(regionPreference, localeRegionCode);
    if (sources.empty())
        throw DownloadError::noSources(pack.id);

    const QString payload = preparePayload(pack);
    const qint64 total = Downloader::totalBytes(pack);
    qint64 completed = 0;
    for (const auto& file : pack.files) {
        throwIfCancelled(token);
        const FileContext context{pack, file, sources, payload, payload + u'/' + file.relativePath, completed, total,
                                  progress};
        installFile(context, token);
        completed = completed > std::numeric_limits<qint64>::max() - file.byteCount ? std::numeric_limits<qint64>::max()
                                                                                    : completed + file.byteCount;
    }
    throwIfCancelled(token);
    finishStagedTree(pack, payload, destination, token);
    return destination;
}

// The destination as it stands: a tree whose receipt vouches for it, or a
// complete tree that only lacks its receipt (which it gets now). Nothing is
// downloaded for either.
std::optional<QString> RegionalPackInstallation::existingTree(const Pack& pack, const QString& destination) const
{
    const auto executor = m_downloader.enterExecutor();
    const Downloader::ReceiptReadiness readiness = Downloader::receiptReadiness(pack, destination);
    if (readiness.isConflicting())
        throw DownloadError::conflictingManifestDestination();
    if (readiness.isMatching() && Downloader::receiptMatchesTree(pack, destination))
        return destination;
    if (const auto identities = m_downloader.verifyInstalledTree(pack, destination, true)) {
        Downloader::registerReceipt(pack, destination, *identities);
        return destination;
    }
    return std::nullopt;
}

// The pack's private staging folder, named after its content so that a later
// flight for the same pack finds its completed and partial files.
QString RegionalPackInstallation::preparePayload(const Pack& pack) const
{
    const auto executor = m_downloader.enterExecutor();
    // Backups and local-adoption staging left by a killed process go first;
    // download staging folders stay, as they hold resumable work.
    m_downloader.sweepLeftovers();
    const QString root = m_downloader.rootURL();
    const QString incoming = root + u'/' + QLatin1String(incomingFolder);
    const QString staging = incoming + u'/' + Downloader::stagingName(pack);
    const QString payload = staging + u'/' + QLatin1String(payloadFolder);
    for (const QString& folder : {root, incoming, staging, payload})
        Downloader::ensurePrivateDirectory(folder);
    return payload;
}

void RegionalPackInstallation::installFile(const FileContext& context, std::stop_token token) const
{
    {
        const auto executor = m_downloader.enterExecutor();
        Downloader::ensureContainedParent(context.target, context.payload);
        if (Downloader::isVerifiedRegularFile(context.target, context.file))
            return;
        if (m_downloader.reuseLocalCopy(context.file, context.pack, context.target))
            return;
    }
    fetchThroughSources(context, std::move(token));
}

// Tries the sources in order until one delivers the file's exact bytes. A
// failed transfer leaves its partial file for the next source to resume; a
// complete partial that fails verification is deleted, so the next source
// starts afresh instead of offering the same wrong bytes again. A full disk
// ends the attempts: the partial goes, to give the space back.
void RegionalPackInstallation::fetchThroughSources(const FileContext& context, std::stop_token token) const
{
    const auto& file = context.file;
    const QString partial = context.target + QLatin1String(partialExtension);
    const QString extension = QFileInfo(file.relativePath).suffix().toLower();
    QStringList failures;
    bool resumable = false;
    bool delivered = false;
    for (const Provider provider : context.sources) {
        throwIfCancelled(token);
        try {
            const HttpRequest request = m_mirrors.downloadRequest(provider, file, context.pack, token);
            const auto report = [&context, provider](qint64 bytesInPartial) {
                if (!context.progress)
                    return;
                const qint64 done = bytesInPartial > context.total - context.completedBefore
                    ? context.total
                    : context.completedBefore + bytesInPartial;
                context.progress({context.pack.id, context.file.relativePath, provider, std::min(done, context.total),
                                  context.total});
            };
            RegionalStreamingDownload transfer(
                partial, file.byteCount, extension,
                [this, provider](const RedirectTarget& target) {
                    return m_mirrors.isAllowedRedirectTarget(target, provider);
                },
                report, m_writer);
            transfer.start(request, m_client, token);
            const auto executor = m_downloader.enterExecutor();
            try {
                ArtifactIntegrity::verify(partial, file.byteCount, file.sha256);
            } catch (...) {
                Downloader::removeItemQuietly(partial);
                throw;
            }
            delivered = true;
            break;
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            if (isOutOfSpace(error)) {
                const auto executor = m_downloader.enterExecutor();
                Downloader::removeItemQuietly(partial);
                throw;
            }
            failures.append(RegionalModelDistribution::rawValue(provider) + QStringLiteral(": ") + describe(error));
            resumable = resumable || canResumeAfter(error);
        }
    }
    if (!delivered)
        throw DownloadError::allSourcesFailed(file.relativePath, failures, resumable);

    const auto executor = m_downloader.enterExecutor();
    ArtifactIntegrity::verify(partial, file.byteCount, file.sha256);
    Downloader::placeFile(partial, context.target);
    if (!Downloader::isVerifiedRegularFile(context.target, file))
        throw ArtifactIntegrity::VerificationError::digestMismatch(file.sha256, QStringLiteral("post-install-verification-failed"));
}

void RegionalPackInstallation::finishStagedTree(const Pack& pack, const QString& payload, const QString& destination,
                                                std::stop_token token) const
{
    const auto executor = m_downloader.enterExecutor();
    const QStringList paths = pack.relativePaths();
    Downloader::pruneUnexpectedEntries(payload, QSet<QString>(paths.begin(), paths.end()));
    const auto identities = m_downloader.verifyInstalledTree(pack, payload, false);
    if (!identities)
        throw DownloadError::promotionFailed(QStringLiteral("the staged file tree did not verify"));
    Downloader::registerReceipt(pack, payload, *identities);
    throwIfCancelled(token);
    // From here on the install completes even when it is cancelled.
    if (Downloader::receiptReadiness(pack, destination).isConflicting())
        throw DownloadError::conflictingManifestDestination();
    m_downloader.activateStagedTree(payload, destination, pack);
}

} // namespace qm
