// SPDX-License-Identifier: GPL-3.0-or-later
// Install receipts and the readiness of installed trees.
#include "models/RegionalModelDownloader.h"

#include "core/QuillmarshLog.h"
#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/IsoDate.h"
#include "base/Json.h"
#include "models/internal/ModelFileSystem.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <cerrno>
#include <unistd.h>

namespace qm {

using Downloader = RegionalModelDownloader;

namespace {

QString receiptPath(const QString& directory)
{
    return directory + u'/' + QLatin1String(Downloader::receiptFileName);
}

QSet<QString> packPaths(const Downloader::Pack& pack)
{
    return pack.relativePathSet();
}

bool hasDotDotComponent(const QString& path)
{
    return path.split(u'/', Qt::SkipEmptyParts).contains(u".."_qs);
}

bool isWellFormedEntry(const Downloader::ReceiptFile& entry)
{
    return !entry.relativePath.isEmpty() && !entry.relativePath.startsWith(u'/') && !hasDotDotComponent(entry.relativePath)
        && entry.byteCount >= 1 && isPinnedDigest(entry.sha256);
}

bool carriesIdentityOfSize(const Downloader::ReceiptFile& entry, qint64 byteCount)
{
    return entry.identity && entry.identity->isPlausible() && entry.identity->size == byteCount;
}

bool hasDuplicatePaths(const Downloader::Receipt& receipt)
{
    QSet<QString> seen;
    for (const auto& entry : receipt.files) {
        if (seen.contains(entry.relativePath))
            return true;
        seen.insert(entry.relativePath);
    }
    return false;
}

bool namesPack(const Downloader::Receipt& receipt, const Downloader::Pack& pack)
{
    return receipt.packID == pack.id && receipt.repository == pack.repository && receipt.revision == pack.revision;
}

bool listsPackFilesInOrder(const Downloader::Receipt& receipt, const Downloader::Pack& pack)
{
    if (receipt.files.size() != pack.files.size())
        return false;
    for (size_t i = 0; i < pack.files.size(); ++i) {
        const auto& entry = receipt.files[i];
        const auto& file = pack.files[i];
        if (entry.relativePath != file.relativePath || entry.byteCount != file.byteCount || entry.sha256 != file.sha256)
            return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Receipt record

QByteArray Downloader::Receipt::encode() const
{
    QJsonArray entries;
    for (const ReceiptFile& entry : files) {
        QJsonObject object{{u"relativePath"_qs, entry.relativePath},
                           {u"byteCount"_qs, entry.byteCount},
                           {u"sha256"_qs, entry.sha256}};
        if (entry.identity)
            object.insert(u"identity"_qs, entry.identity->toJson());
        entries.append(object);
    }
    const QJsonObject object{{u"schemaVersion"_qs, schemaVersion}, {u"packID"_qs, packID},
                             {u"repository"_qs, repository},       {u"revision"_qs, revision},
                             {u"verifiedAt"_qs, verifiedAt},       {u"files"_qs, entries}};
    return json::write(object, json::WriteOptions{false, false});
}

std::optional<Downloader::Receipt> Downloader::Receipt::decode(const QByteArray& data)
{
    QJsonObject object;
    try {
        object = json::parseObject(data);
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
    Receipt receipt;
    const auto schema = json::int64Value(object, u"schemaVersion"_qs);
    const auto packID = json::stringValue(object, u"packID"_qs);
    const auto repository = json::stringValue(object, u"repository"_qs);
    const auto revision = json::stringValue(object, u"revision"_qs);
    const auto verifiedAt = json::stringValue(object, u"verifiedAt"_qs);
    const QJsonValue files = object.value(u"files"_qs);
    if (!schema || !packID || !repository || !revision || !verifiedAt || !files.isArray())
        return std::nullopt;
    receipt.schemaVersion = *schema;
    receipt.packID = *packID;
    receipt.repository = *repository;
    receipt.revision = *revision;
    receipt.verifiedAt = *verifiedAt;
    for (const QJsonValue& item : files.toArray()) {
        if (!item.isObject())
            return std::nullopt;
        const QJsonObject entry = item.toObject();
        const auto path = json::stringValue(entry, u"relativePath"_qs);
        const auto count = json::int64Value(entry, u"byteCount"_qs);
        const auto sha = json::stringValue(entry, u"sha256"_qs);
        if (!path || !count || !sha)
            return std::nullopt;
        ReceiptFile file{*path, *count, *sha, std::nullopt};
        const QJsonValue identity = entry.value(u"identity"_qs);
        if (!identity.isUndefined() && !identity.isNull()) {
            if (!identity.isObject())
                return std::nullopt;
            file.identity = Identity::fromJson(identity.toObject());
            if (!file.identity)
                return std::nullopt;
        }
        receipt.files.push_back(std::move(file));
    }
    return receipt;
}

// ---------------------------------------------------------------------------
// Readers

std::optional<Downloader::Receipt> Downloader::readReceipt(const QString& directory)
{
    // A receipt is a regular file in the pack's own folder; a link in its
    // place is not followed.
    const auto data = readRegularFile(receiptPath(directory), maximumReceiptSize, FinalLink::refuse);
    if (!data || data->isEmpty())
        return std::nullopt;
    return Receipt::decode(*data);
}

Downloader::ReceiptReadiness Downloader::receiptReadiness(const Pack& pack, const QString& directory)
{
    using Kind = ReceiptReadiness::Kind;
    const ReceiptReadiness invalid{Kind::absentOrInvalid, std::nullopt};
    const auto receipt = readReceipt(directory);
    if (!receipt)
        return invalid;
    if (receipt->schemaVersion < 1 || receipt->packID.isEmpty() || receipt->repository.isEmpty()
        || receipt->revision.isEmpty())
        return invalid;
    if (!isodate::parse(receipt->verifiedAt, isodate::Fraction::Reject))
        return invalid;
    if (receipt->files.empty())
        return invalid;
    for (const auto& entry : receipt->files) {
        if (!isWellFormedEntry(entry))
            return invalid;
    }
    if (hasDuplicatePaths(*receipt))
        return invalid;
    if (!namesPack(*receipt, pack) || !listsPackFilesInOrder(*receipt, pack))
        return {Kind::conflicting, std::nullopt};
    if (receipt->schemaVersion != receiptSchemaVersion)
        return invalid;
    for (const auto& entry : receipt->files) {
        if (!carriesIdentityOfSize(entry, entry.byteCount))
            return invalid;
    }
    return {Kind::matching, receipt};
}

bool Downloader::receiptMatchesTree(const Pack& pack, const QString& directory)
{
    if (!isRealDirectory(directory))
        return false;
    const auto receipt = readReceipt(directory);
    if (!receipt || receipt->schemaVersion != receiptSchemaVersion || !namesPack(*receipt, pack)
        || !isodate::parse(receipt->verifiedAt, isodate::Fraction::Reject))
        return false;
    if (receipt->files.size() != pack.files.size() || hasDuplicatePaths(*receipt))
        return false;
    QHash<QString, const ReceiptFile*> byPath;
    for (const auto& entry : receipt->files)
        byPath.insert(entry.relativePath, &entry);
    if (!treeHoldsExactlyPaths(directory, packPaths(pack)))
        return false;
    for (const auto& file : pack.files) {
        const ReceiptFile* entry = byPath.value(file.relativePath);
        if (!entry || entry->byteCount != file.byteCount || entry->sha256 != file.sha256
            || !carriesIdentityOfSize(*entry, file.byteCount))
            return false;
        try {
            if (ArtifactIntegrity::currentIdentity(directory + u'/' + file.relativePath) != *entry->identity)
                return false;
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

bool Downloader::isRealDirectory(const QString& path)
{
    const auto st = modelfs::linkStatus(path);
    return st && S_ISDIR(st->st_mode);
}

bool Downloader::isVerifiedRegularFile(const QString& path, const FileArtifact& file)
{
    if (!modelfs::isRegularFileNotLink(path))
        return false;
    try {
        ArtifactIntegrity::verify(path, file.byteCount, file.sha256);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Tree checks

bool Downloader::treeHoldsExactlyPackFiles(const Pack& pack, const QString& directory)
{
    return isRealDirectory(directory) && treeHoldsExactlyPaths(directory, packPaths(pack));
}

bool Downloader::treeHoldsExactlyPaths(const QString& directory, const QSet<QString>& relativePaths)
{
    const auto root = modelfs::resolved(directory);
    if (!root)
        return false;
    const QString prefix = *root + u'/';
    const QString receiptName = QLatin1String(receiptFileName);
    QSet<QString> found;
    bool ok = true;
    modelfs::walk(directory, [&](const QString& path, const std::optional<struct stat>& st) {
        if (!st || S_ISLNK(st->st_mode) || (!S_ISDIR(st->st_mode) && !S_ISREG(st->st_mode))) {
            ok = false;
            return modelfs::WalkStep::Stop;
        }
        if (S_ISDIR(st->st_mode))
            return modelfs::WalkStep::Continue;
        const auto real = modelfs::resolved(path);
        if (!real || !real->startsWith(prefix)) {
            ok = false;
            return modelfs::WalkStep::Stop;
        }
        const QString relative = real->mid(prefix.size());
        if (relative == receiptName)
            return modelfs::WalkStep::Continue;
        if (!relativePaths.contains(relative)) {
            ok = false;
            return modelfs::WalkStep::Stop;
        }
        found.insert(relative);
        return modelfs::WalkStep::Continue;
    });
    return ok && found == relativePaths;
}

std::optional<Downloader::Identities> Downloader::verifyInstalledTree(const Pack& pack, const QString& directory,
                                                                      bool bypassMemo) const
{
    if (!treeHoldsExactlyPackFiles(pack, directory))
        return std::nullopt;
    Identities identities;
    for (const auto& file : pack.files) {
        try {
            const Identity identity =
                m_fullFileVerifier(directory + u'/' + file.relativePath, file.byteCount, file.sha256, bypassMemo);
            if (!identity.isPlausible() || identity.size != file.byteCount)
                return std::nullopt;
            identities.insert(file.relativePath, identity);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (identities.size() < static_cast<qsizetype>(pack.files.size()))
        return std::nullopt;
    if (!treeHoldsExactlyPackFiles(pack, directory))
        return std::nullopt;
    for (const auto& file : pack.files) {
        const Identity recorded = identities.value(file.relativePath);
        try {
            if (!recorded.isPlausible() || ArtifactIntegrity::currentIdentity(directory + u'/' + file.relativePath) != recorded)
                return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return identities;
}

// ---------------------------------------------------------------------------
// Writing

void Downloader::writeReceipt(const Pack& pack, const QString& directory, const Identities& identities)
{
    bool complete = identities.size() == static_cast<qsizetype>(pack.files.size());
    for (const auto& file : pack.files)
        complete = complete && identities.contains(file.relativePath);
    if (!complete)
        throw DownloadError::promotionFailed(u"verified model identities were incomplete"_qs);

    Receipt receipt;
    receipt.schemaVersion = receiptSchemaVersion;
    receipt.packID = pack.id;
    receipt.repository = pack.repository;
    receipt.revision = pack.revision;
    receipt.verifiedAt = isodate::write(QDateTime::currentDateTimeUtc());
    for (const auto& file : pack.files)
        receipt.files.push_back({file.relativePath, file.byteCount, file.sha256, identities.value(file.relativePath)});

    const QString path = receiptPath(directory);
    writeFileAtomically(path, receipt.encode(), privateFileMode);
    if (::chmod(QFile::encodeName(path).constData(), privateFileMode) != 0)
        modelfs::throwPosix(errno, u"chmod"_qs, path);
}

void Downloader::registerReceipt(const Pack& pack, const QString& directory, const Identities& identities)
{
    if (receiptReadiness(pack, directory).isConflicting())
        throw DownloadError::conflictingManifestDestination();
    writeReceipt(pack, directory, identities);
    if (!receiptReadiness(pack, directory).isMatching() || !receiptMatchesTree(pack, directory))
        throw DownloadError::promotionFailed(u"the verified model changed while its receipt was registered"_qs);
}

// ---------------------------------------------------------------------------
// Readiness judgement

Downloader::ExistingTreeReadiness Downloader::existingTreeReadiness(const Pack& pack, bool forceFullVerification) const
{
    using Kind = ExistingTreeReadiness::Kind;
    const auto executor = enterExecutor();
    const QString tree = installDirectory(pack);
    removeOrphanedTemporaryFiles(receiptPath(tree));
    const ReceiptReadiness readiness = receiptReadiness(pack, tree);
    if (readiness.isConflicting())
        return ExistingTreeReadiness::notInstalled();
    const bool receiptVouches = readiness.isMatching() && receiptMatchesTree(pack, tree);
    if (receiptVouches && !forceFullVerification)
        return {Kind::verified, tree};

    const auto identities = verifyInstalledTree(pack, tree, true);
    if (!identities)
        return ExistingTreeReadiness::notInstalled();
    if (forceFullVerification && receiptVouches)
        return {Kind::verified, tree};

    // A correct tree without a receipt that vouches for it would be hashed in
    // full on every check; record its receipt once so the next check is cheap.
    try {
        registerReceipt(pack, tree, *identities);
    } catch (const std::exception& error) {
        QuillmarshLog::download.error(u"Could not record the receipt of model pack %1: %2"_qs.arg(
            pack.id, QString::fromUtf8(error.what())));
    }
    return {Kind::adoptable, tree};
}

} // namespace qm
