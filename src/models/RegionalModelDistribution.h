// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace qm {

// The regional model manifest: the model packs the application may install
// through its own distribution, each pinned to one upstream snapshot with the
// size and SHA-256 of every file, its licences and the mirrors that serve it.
// Records are plain values read from and written to JSON with their field
// names as keys; a manifest is trusted only after `Manifest::validate`.
class RegionalModelDistribution {
public:
    enum class ManifestStatus { preparing, released, withdrawn };
    enum class RedistributionStatus { approved, upstreamOnly, pendingReview };
    enum class RegionPreference { automatic, russia, global };
    enum class Provider { objectStorage, yandexDisk, googleDrive, upstream };

    static QString rawValue(ManifestStatus value);
    static QString rawValue(RedistributionStatus value);
    static QString rawValue(RegionPreference value);
    static QString rawValue(Provider value);
    static std::optional<ManifestStatus> manifestStatus(const QString& raw);
    static std::optional<RedistributionStatus> redistributionStatus(const QString& raw);
    static std::optional<RegionPreference> regionPreference(const QString& raw);
    static std::optional<Provider> provider(const QString& raw);
    // In picker order.
    static const std::vector<RegionPreference>& allRegionPreferences();

    class ValidationError : public std::runtime_error {
    public:
        enum class Kind {
            unsupportedSchema,
            invalidProduct,
            invalidGeneratedAt,
            duplicatePack,
            invalidPackMetadata,
            invalidLicense,
            invalidLegalStatus,
            mirrorNotPermitted,
            pendingLegalReview,
            invalidYandexPublicKey,
            invalidObjectStorageBaseURL,
            emptyPack,
            invalidFile,
            duplicateFile,
            invalidGoogleDriveFile,
            missingRegionalMirror,
            emptyManifest,
        };

        ValidationError(Kind kind, QString packID = {}, QString relativePath = {}, qint64 number = 0);

        Kind kind() const { return m_kind; }
        // The pack id, or the product id / timestamp text for the manifest-level cases.
        const QString& text() const { return m_text; }
        const QString& relativePath() const { return m_path; }
        qint64 schemaVersion() const { return m_number; }

        QString message() const;
        bool operator==(const ValidationError& other) const;

    private:
        Kind m_kind;
        QString m_text;
        QString m_path;
        qint64 m_number = 0;
    };

    struct GoogleDriveFile {
        QString fileID;
        std::optional<QString> resourceKey;

        bool operator==(const GoogleDriveFile&) const = default;
        // Identifier of 10 to 200 safe name characters, key absent or 4 to 300.
        bool isWellFormed() const;
        QJsonObject toJson() const;
        static GoogleDriveFile fromJson(const QJsonObject& object);
    };

    struct FileArtifact {
        QString relativePath;
        // The pinned digest: the file's SHA-256 ("sha256" in the manifest),
        // or for a small file the hub keeps in git rather than in its
        // large-file store, its git object id ("gitObjectID", 40 digits).
        QString sha256;
        qint64 byteCount = 0;
        std::optional<QString> yandexPath;
        std::optional<GoogleDriveFile> googleDrive;
        bool pinnedByGitObject = false; // `sha256` holds a git object id

        bool operator==(const FileArtifact&) const = default;
        void validate(const QString& packID) const;
        QJsonObject toJson() const;
        static FileArtifact fromJson(const QJsonObject& object);
    };

    struct LicenseRequirement {
        QString spdx;
        QString name;
        QString url;
        QString noticeFileName;
        std::optional<QString> attributionFileName;
        std::optional<QString> modificationsFileName;
        std::optional<QString> usagePolicyFileName;
        bool requiresAcceptance = false;
        std::optional<QString> termsVersion;

        bool operator==(const LicenseRequirement&) const = default;
        void validate(const QString& packID) const;
        QJsonObject toJson() const;
        static LicenseRequirement fromJson(const QJsonObject& object);
    };

    struct Pack {
        QString id;
        QString displayName;
        QString repository;
        QString revision;
        QString installDirectory;
        RedistributionStatus redistributionStatus = RedistributionStatus::approved;
        std::optional<QString> legalReviewNote;
        std::vector<LicenseRequirement> licenses;
        std::optional<QString> yandexPublicKey;
        std::optional<QString> objectStorageBaseURL;
        bool allowsUpstreamFallback = false;
        std::vector<FileArtifact> files;

        bool operator==(const Pack&) const = default;
        void validate(bool manifestReleased) const;
        // True when an approved pack can be fetched whole from one regional mirror.
        bool hasCompleteRegionalMirror() const;
        // The sources this pack's files may come from, in the order to try them.
        std::vector<Provider> providers(RegionPreference preference,
                                        const std::optional<QString>& localeRegionCode) const;
        QStringList relativePaths() const;
        QSet<QString> relativePathSet() const;
        QJsonObject toJson() const;
        static Pack fromJson(const QJsonObject& object);
    };

    struct Manifest {
        qint64 schemaVersion = 1;
        QString productID;
        ManifestStatus status = ManifestStatus::preparing;
        QString generatedAt;
        std::vector<Pack> packs;

        bool operator==(const Manifest&) const = default;
        // Returns the manifest unchanged, or throws the first failed rule.
        const Manifest& validate() const;
        const Pack* pack(const QString& id) const;
        QJsonObject toJson() const;
        // Throws json::JsonError for a missing required key, a value of the
        // wrong type or an unknown enumeration text.
        static Manifest fromJson(const QJsonObject& object);
        static Manifest decode(const QByteArray& data);
    };

    // Non-empty, no leading "/", no "\", and no empty, "." or ".." component.
    static bool isSafeRelativePath(const QString& text);
    // Whether an address, as written, starts with the scheme "https" in lower
    // case. Read the text itself: QUrl lower-cases the scheme while parsing.
    static bool hasExactHttpsScheme(const QString& text);
    // True when a text has a character other than an ASCII letter, digit, ".", "_" or "-".
    static bool containsUnsafeNameCharacter(const QString& text);

    // The hosts a mirror address may name; exact, lower-case comparison.
    static const QStringList& allowedObjectStorageHosts();
    static const QStringList& yandexShareHosts();

    static constexpr auto productID = "quillmarsh";

    RegionalModelDistribution() = delete;
};

} // namespace qm
