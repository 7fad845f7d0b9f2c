// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/ArtifactIntegrity.h"
#include "models/RegionalModelDistribution.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <vector>

namespace qm {

// The one installer of regional model packs: it turns a pack of the regional
// manifest into a verified tree <root>/<installDirectory>/<revision>/ that
// carries an install receipt. This half works on the local disk only: receipts
// and readiness, staging, activation with rollback, reuse and adoption of local
// copies. Model files are never written in place: a pack is assembled in a
// private staging folder, verified, given a receipt and swapped in by rename.
//
// Operations block and run on worker threads. The compound operations that
// judge or change trees are serialised by the downloader's executor lock
// (`enterExecutor`), which an installer takes around its own tree steps and
// never across a network wait.
class RegionalModelDownloader {
public:
    using Pack = RegionalModelDistribution::Pack;
    using FileArtifact = RegionalModelDistribution::FileArtifact;
    using Identity = ArtifactIntegrity::PersistedFileIdentity;
    using Identities = QHash<QString, Identity>;

    // Full verification of one file: path, byte count, SHA-256, bypass memo.
    using FullFileVerifier = std::function<Identity(const QString&, qint64, const QString&, bool)>;
    // Runs on an activated tree before its receipt is judged; throws to roll back.
    using PostActivationHook = std::function<void(const QString& directory)>;
    using GoogleDriveAPIKeyProvider = std::function<std::optional<QString>()>;

    struct Configuration {
        // Root of the installed trees; default "models/v1" under the application data folder.
        std::optional<QString> rootURL;
        // Asked each time a cloud-drive request is built; default: no key.
        GoogleDriveAPIKeyProvider googleDriveAPIKey;
        PostActivationHook postActivationHook;
        // Folders searched for local copies of pack files; default `defaultLocalReuseRoots()`.
        std::optional<QStringList> localReuseRoots;
        // Default `ArtifactIntegrity::verify`.
        FullFileVerifier fullFileVerifier;
    };

    // One progress report of a pack install.
    struct DownloadProgress {
        QString packID;
        QString file;
        RegionalModelDistribution::Provider provider = RegionalModelDistribution::Provider::upstream;
        qint64 completedBytes = 0;
        qint64 totalBytes = 0;

        bool operator==(const DownloadProgress&) const = default;
    };

    class DownloadError : public std::runtime_error {
    public:
        enum class Kind {
            noSources,
            untrustedRedirectHost,
            httpStatus,
            unexpectedContentType,
            invalidContentRange,
            responseSizeMismatch,
            downloadExceededManifest,
            allSourcesFailed,
            unsafeLocalPath,
            promotionFailed,
            manifestNotReleased,
            googleDriveAPIKeyMissing,
            invalidResolverResponse,
            conflictingManifestDestination,
            outOfSpace,
        };

        static DownloadError noSources(const QString& packID);
        static DownloadError untrustedRedirectHost(const QString& host);
        static DownloadError httpStatus(int status);
        static DownloadError unexpectedContentType(const QString& contentType);
        static DownloadError invalidContentRange(const QString& header);
        static DownloadError responseSizeMismatch(qint64 expected, qint64 actual);
        static DownloadError downloadExceededManifest(qint64 expected, qint64 actual);
        // `resumable`: whether any source failed in a way that another try can
        // get past (a dropped connection, a busy server), not only by refusing.
        static DownloadError allSourcesFailed(const QString& relativePath, const QStringList& failures,
                                              bool resumable = true);
        static DownloadError unsafeLocalPath(const QString& path);
        static DownloadError promotionFailed(const QString& reason);
        static DownloadError manifestNotReleased();
        static DownloadError googleDriveAPIKeyMissing();
        static DownloadError invalidResolverResponse();
        static DownloadError conflictingManifestDestination();
        // The disk (or the user's quota) filled while `path` was written.
        static DownloadError outOfSpace(const QString& path);

        Kind kind() const { return m_kind; }
        // The pack id, host, content type, header, path or reason the case carries.
        const QString& text() const { return m_text; }
        const QStringList& failures() const { return m_failures; }
        qint64 expected() const { return m_expected; }
        qint64 actual() const { return m_actual; }
        int status() const { return static_cast<int>(m_expected); }
        // Whether pressing Install again can get further: false where the
        // source refused the file (a missing file, a page instead of the
        // file, an untrusted redirect) or nothing can be fetched at all.
        bool canResume() const;

        // The user message, in English.
        QString message() const;
        // The same message in the interface language.
        QString localizedDescription() const;
        bool operator==(const DownloadError& other) const;

    private:
        DownloadError(Kind kind, QString text = {}, qint64 expected = 0, qint64 actual = 0, QStringList failures = {},
                      bool resumable = true);
        Kind m_kind;
        QString m_text;
        qint64 m_expected = 0;
        qint64 m_actual = 0;
        QStringList m_failures;
        bool m_resumable = true;
    };

    // One file entry of an install receipt.
    struct ReceiptFile {
        QString relativePath;
        qint64 byteCount = 0;
        QString sha256;
        std::optional<Identity> identity;

        bool operator==(const ReceiptFile&) const = default;
    };

    // The install receipt "quillmarsh-model-receipt.json" at the top of a tree.
    struct Receipt {
        qint64 schemaVersion = 0;
        QString packID;
        QString repository;
        QString revision;
        QString verifiedAt;
        std::vector<ReceiptFile> files;

        bool operator==(const Receipt&) const = default;
        QByteArray encode() const;
        // No value when the data is not a receipt (missing keys, wrong types).
        static std::optional<Receipt> decode(const QByteArray& data);
    };

    // A tree's receipt judged against a pack.
    struct ReceiptReadiness {
        enum class Kind { matching, absentOrInvalid, conflicting };
        Kind kind = Kind::absentOrInvalid;
        std::optional<Receipt> receipt; // set for `matching`

        bool isMatching() const { return kind == Kind::matching; }
        bool isConflicting() const { return kind == Kind::conflicting; }
    };

    // The judgement of an installed tree.
    struct ExistingTreeReadiness {
        enum class Kind { adoptable, verified, notInstalled };
        Kind kind = Kind::notInstalled;
        QString directory; // set for `adoptable` and `verified`

        bool operator==(const ExistingTreeReadiness&) const = default;
        static ExistingTreeReadiness notInstalled() { return {}; }
    };

    static constexpr auto receiptFileName = "quillmarsh-model-receipt.json";
    static constexpr qint64 maximumReceiptSize = 4'194'304;
    static constexpr int receiptSchemaVersion = 2;

    explicit RegionalModelDownloader(Configuration configuration = {});

    QString rootURL() const { return m_root; }
    const QStringList& localReuseRoots() const { return m_localReuseRoots; }
    std::optional<QString> googleDriveAPIKey() const;
    // <root>/<installDirectory>/<revision>, cleaned.
    QString installDirectory(const Pack& pack) const;

    // Serialises tree judgements and changes within the process. Recursive, so
    // an installer holding it may call the compound operations below.
    std::unique_lock<std::recursive_mutex> enterExecutor() const;

    // Reports whether an install flight for an install directory is running;
    // set by the installer that runs flights. Default: none ever runs.
    void setInstallFlightProbe(std::function<bool(const QString& installDirectory)> probe);

    // --- pack keys -----------------------------------------------------------
    // "<id>@<revision>#<sha256 of the pack's sorted-key JSON>".
    static QString manifestKey(const Pack& pack);
    // "<id>-<revision>-<digest part of the manifest key>": the staging folder's name.
    static QString stagingName(const Pack& pack);
    // The total of a pack's byte counts, the largest 64-bit value on overflow.
    static qint64 totalBytes(const Pack& pack);

    // --- receipts and readiness ---------------------------------------------
    static std::optional<Receipt> readReceipt(const QString& directory);
    static ReceiptReadiness receiptReadiness(const Pack& pack, const QString& directory);
    // True when the receipt vouches for every pack file as it is now; no hashing.
    static bool receiptMatchesTree(const Pack& pack, const QString& directory);
    static bool isRealDirectory(const QString& path);
    static bool isVerifiedRegularFile(const QString& path, const FileArtifact& file);
    // The tree holds exactly the pack's files (plus the receipt), no links.
    static bool treeHoldsExactlyPackFiles(const Pack& pack, const QString& directory);
    static bool treeHoldsExactlyPaths(const QString& directory, const QSet<QString>& relativePaths);
    static bool treeContainsExactly(const QString& directory, const QSet<QString>& relativePaths)
    {
        return treeHoldsExactlyPaths(directory, relativePaths);
    }
    // Identities of every pack file after full verification; no value otherwise.
    std::optional<Identities> verifyInstalledTree(const Pack& pack, const QString& directory, bool bypassMemo) const;
    static void writeReceipt(const Pack& pack, const QString& directory, const Identities& identities);
    static void registerReceipt(const Pack& pack, const QString& directory, const Identities& identities);
    ExistingTreeReadiness existingTreeReadiness(const Pack& pack, bool forceFullVerification = false) const;

    // --- staging, activation, reuse -----------------------------------------
    static void ensurePrivateDirectory(const QString& path);
    static void ensureContainedParent(const QString& destination, const QString& root);
    static void placeFile(const QString& source, const QString& destination);
    static void pruneUnexpectedEntries(const QString& directory, const QSet<QString>& expected);
    static void removeItemQuietly(const QString& path);
    std::optional<QString> localReuseCandidate(const FileArtifact& file, const Pack& pack) const;
    bool reuseLocalCopy(const FileArtifact& file, const Pack& pack, const QString& destination) const;
    // Swaps a verified staged payload into `destination`, keeping the previous
    // tree in a backup until the new one verifies, and restoring it on failure.
    void activateStagedTree(const QString& payload, const QString& destination, const Pack& pack) const;

    // Removes what failed or killed installs left under the root: backup
    // folders, staging folders of local adoptions, and, when the names of the
    // current packs' staging folders are given, every other download staging.
    void sweepLeftovers(const std::optional<QSet<QString>>& currentStagingNames = std::nullopt) const;

    // --- local adoption ------------------------------------------------------
    std::optional<QString> installedPackDirectory(const Pack& pack,
                                                  RegionalModelDistribution::ManifestStatus status) const;
    bool canReuseLocalCopies(const Pack& pack, RegionalModelDistribution::ManifestStatus status,
                             std::stop_token token = {}) const;

    // The folders searched for local copies, each kept at its first occurrence.
    static QStringList defaultLocalReuseRoots();
    static QString defaultRootURL();

private:
    bool installFlightRunning(const QString& installDirectory) const;
    void discardStaging(const QString& stagingFolder) const;

    QString m_root;
    GoogleDriveAPIKeyProvider m_googleDriveAPIKey;
    PostActivationHook m_postActivationHook;
    QStringList m_localReuseRoots;
    FullFileVerifier m_fullFileVerifier;

    mutable std::recursive_mutex m_executor;
    mutable std::mutex m_probeLock;
    std::function<bool(const QString&)> m_installFlightProbe;
};

} // namespace qm
