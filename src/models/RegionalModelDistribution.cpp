#include "models/RegionalModelDistribution.h"

#include "base/Json.h"

#include <QJsonArray>

namespace qm {

using RMD = RegionalModelDistribution;

namespace {

// Raw values equal the case names, in declaration order.
const QStringList& manifestStatusNames()
{
    static const QStringList names{u"preparing"_qs, u"released"_qs, u"withdrawn"_qs};
    return names;
}
const QStringList& redistributionNames()
{
    static const QStringList names{u"approved"_qs, u"upstreamOnly"_qs, u"pendingReview"_qs};
    return names;
}
const QStringList& regionNames()
{
    static const QStringList names{u"automatic"_qs, u"russia"_qs, u"global"_qs};
    return names;
}
const QStringList& providerNames()
{
    static const QStringList names{u"objectStorage"_qs, u"yandexDisk"_qs, u"googleDrive"_qs, u"upstream"_qs};
    return names;
}

template <typename E>
std::optional<E> fromName(const QStringList& names, const QString& raw)
{
    const auto index = names.indexOf(raw);
    if (index < 0)
        return std::nullopt;
    return static_cast<E>(index);
}

// ---------------------------------------------------------------------------
// Strict decoding: a missing required key or a value of the wrong type fails.

[[noreturn]] void fail(const QString& key, const char* what)
{
    throw json::JsonError(QStringLiteral("Value for key \"%1\" %2").arg(key, QLatin1String(what)).toStdString());
}

QJsonValue required(const QJsonObject& object, const QString& key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it->isNull())
        fail(key, "is missing");
    return *it;
}

QString requiredString(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key);
    if (!value.isString())
        fail(key, "is not a string");
    return value.toString();
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it->isNull())
        return std::nullopt;
    if (!it->isString())
        fail(key, "is not a string");
    return it->toString();
}

qint64 requiredInt64(const QJsonObject& object, const QString& key)
{
    required(object, key);
    const auto value = json::int64Value(object, key);
    if (!value)
        fail(key, "is not a 64-bit integer");
    return *value;
}

bool requiredBool(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key);
    if (!value.isBool())
        fail(key, "is not a Boolean");
    return value.toBool();
}

QJsonArray requiredArray(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key);
    if (!value.isArray())
        fail(key, "is not an array");
    return value.toArray();
}

QJsonObject requiredObject(const QJsonValue& value, const QString& key)
{
    if (!value.isObject())
        fail(key, "is not an object");
    return value.toObject();
}

template <typename E>
E requiredEnum(const QJsonObject& object, const QString& key, const QStringList& names)
{
    const auto value = fromName<E>(names, requiredString(object, key));
    if (!value)
        fail(key, "is not a known case");
    return *value;
}

template <typename T>
std::vector<T> requiredList(const QJsonObject& object, const QString& key)
{
    std::vector<T> out;
    for (const QJsonValue& item : requiredArray(object, key))
        out.push_back(T::fromJson(requiredObject(item, key)));
    return out;
}

void insertOptional(QJsonObject& object, const QString& key, const std::optional<QString>& value)
{
    if (value)
        object.insert(key, *value);
}

template <typename T>
QJsonArray toArray(const std::vector<T>& items)
{
    QJsonArray out;
    for (const T& item : items)
        out.append(item.toJson());
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Enumerations

QString RMD::rawValue(ManifestStatus value) { return manifestStatusNames().at(static_cast<int>(value)); }
QString RMD::rawValue(RedistributionStatus value) { return redistributionNames().at(static_cast<int>(value)); }
QString RMD::rawValue(RegionPreference value) { return regionNames().at(static_cast<int>(value)); }
QString RMD::rawValue(Provider value) { return providerNames().at(static_cast<int>(value)); }

std::optional<RMD::ManifestStatus> RMD::manifestStatus(const QString& raw)
{
    return fromName<ManifestStatus>(manifestStatusNames(), raw);
}
std::optional<RMD::RedistributionStatus> RMD::redistributionStatus(const QString& raw)
{
    return fromName<RedistributionStatus>(redistributionNames(), raw);
}
std::optional<RMD::RegionPreference> RMD::regionPreference(const QString& raw)
{
    return fromName<RegionPreference>(regionNames(), raw);
}
std::optional<RMD::Provider> RMD::provider(const QString& raw)
{
    return fromName<Provider>(providerNames(), raw);
}

const std::vector<RMD::RegionPreference>& RMD::allRegionPreferences()
{
    static const std::vector<RegionPreference> all{RegionPreference::automatic, RegionPreference::russia,
                                                   RegionPreference::global};
    return all;
}

// ---------------------------------------------------------------------------
// JSON form

QJsonObject RMD::GoogleDriveFile::toJson() const
{
    QJsonObject out{{u"fileID"_qs, fileID}};
    insertOptional(out, u"resourceKey"_qs, resourceKey);
    return out;
}

RMD::GoogleDriveFile RMD::GoogleDriveFile::fromJson(const QJsonObject& object)
{
    return {requiredString(object, u"fileID"_qs), optionalString(object, u"resourceKey"_qs)};
}

QJsonObject RMD::FileArtifact::toJson() const
{
    QJsonObject out{{u"relativePath"_qs, relativePath}, {u"sha256"_qs, sha256}, {u"byteCount"_qs, byteCount}};
    insertOptional(out, u"yandexPath"_qs, yandexPath);
    if (googleDrive)
        out.insert(u"googleDrive"_qs, googleDrive->toJson());
    return out;
}

RMD::FileArtifact RMD::FileArtifact::fromJson(const QJsonObject& object)
{
    FileArtifact file;
    file.relativePath = requiredString(object, u"relativePath"_qs);
    file.sha256 = requiredString(object, u"sha256"_qs);
    file.byteCount = requiredInt64(object, u"byteCount"_qs);
    file.yandexPath = optionalString(object, u"yandexPath"_qs);
    const QJsonValue drive = object.value(u"googleDrive"_qs);
    if (!drive.isUndefined() && !drive.isNull())
        file.googleDrive = GoogleDriveFile::fromJson(requiredObject(drive, u"googleDrive"_qs));
    return file;
}

QJsonObject RMD::LicenseRequirement::toJson() const
{
    QJsonObject out{{u"spdx"_qs, spdx},
                    {u"name"_qs, name},
                    {u"url"_qs, url},
                    {u"noticeFileName"_qs, noticeFileName},
                    {u"requiresAcceptance"_qs, requiresAcceptance}};
    insertOptional(out, u"attributionFileName"_qs, attributionFileName);
    insertOptional(out, u"modificationsFileName"_qs, modificationsFileName);
    insertOptional(out, u"usagePolicyFileName"_qs, usagePolicyFileName);
    insertOptional(out, u"termsVersion"_qs, termsVersion);
    return out;
}

RMD::LicenseRequirement RMD::LicenseRequirement::fromJson(const QJsonObject& object)
{
    LicenseRequirement license;
    license.spdx = requiredString(object, u"spdx"_qs);
    license.name = requiredString(object, u"name"_qs);
    license.url = requiredString(object, u"url"_qs);
    license.noticeFileName = requiredString(object, u"noticeFileName"_qs);
    license.attributionFileName = optionalString(object, u"attributionFileName"_qs);
    license.modificationsFileName = optionalString(object, u"modificationsFileName"_qs);
    license.usagePolicyFileName = optionalString(object, u"usagePolicyFileName"_qs);
    license.requiresAcceptance = requiredBool(object, u"requiresAcceptance"_qs);
    license.termsVersion = optionalString(object, u"termsVersion"_qs);
    return license;
}

QJsonObject RMD::Pack::toJson() const
{
    QJsonObject out{{u"id"_qs, id},
                    {u"displayName"_qs, displayName},
                    {u"repository"_qs, repository},
                    {u"revision"_qs, revision},
                    {u"installDirectory"_qs, installDirectory},
                    {u"redistributionStatus"_qs, rawValue(redistributionStatus)},
                    {u"licenses"_qs, toArray(licenses)},
                    {u"allowsUpstreamFallback"_qs, allowsUpstreamFallback},
                    {u"files"_qs, toArray(files)}};
    insertOptional(out, u"legalReviewNote"_qs, legalReviewNote);
    insertOptional(out, u"yandexPublicKey"_qs, yandexPublicKey);
    insertOptional(out, u"objectStorageBaseURL"_qs, objectStorageBaseURL);
    return out;
}

RMD::Pack RMD::Pack::fromJson(const QJsonObject& object)
{
    Pack pack;
    pack.id = requiredString(object, u"id"_qs);
    pack.displayName = requiredString(object, u"displayName"_qs);
    pack.repository = requiredString(object, u"repository"_qs);
    pack.revision = requiredString(object, u"revision"_qs);
    pack.installDirectory = requiredString(object, u"installDirectory"_qs);
    pack.redistributionStatus =
        requiredEnum<RedistributionStatus>(object, u"redistributionStatus"_qs, redistributionNames());
    pack.legalReviewNote = optionalString(object, u"legalReviewNote"_qs);
    pack.licenses = requiredList<LicenseRequirement>(object, u"licenses"_qs);
    pack.yandexPublicKey = optionalString(object, u"yandexPublicKey"_qs);
    pack.objectStorageBaseURL = optionalString(object, u"objectStorageBaseURL"_qs);
    pack.allowsUpstreamFallback = requiredBool(object, u"allowsUpstreamFallback"_qs);
    pack.files = requiredList<FileArtifact>(object, u"files"_qs);
    return pack;
}

QStringList RMD::Pack::relativePaths() const
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(files.size()));
    for (const FileArtifact& file : files)
        out.append(file.relativePath);
    return out;
}

QSet<QString> RMD::Pack::relativePathSet() const
{
    QSet<QString> out;
    for (const FileArtifact& file : files)
        out.insert(file.relativePath);
    return out;
}

QJsonObject RMD::Manifest::toJson() const
{
    return QJsonObject{{u"schemaVersion"_qs, schemaVersion},
                       {u"productID"_qs, productID},
                       {u"status"_qs, rawValue(status)},
                       {u"generatedAt"_qs, generatedAt},
                       {u"packs"_qs, toArray(packs)}};
}

RMD::Manifest RMD::Manifest::fromJson(const QJsonObject& object)
{
    Manifest manifest;
    manifest.schemaVersion = requiredInt64(object, u"schemaVersion"_qs);
    manifest.productID = requiredString(object, u"productID"_qs);
    manifest.status = requiredEnum<ManifestStatus>(object, u"status"_qs, manifestStatusNames());
    manifest.generatedAt = requiredString(object, u"generatedAt"_qs);
    manifest.packs = requiredList<Pack>(object, u"packs"_qs);
    return manifest;
}

RMD::Manifest RMD::Manifest::decode(const QByteArray& data)
{
    return fromJson(json::parseObject(data));
}

const RMD::Pack* RMD::Manifest::pack(const QString& id) const
{
    for (const Pack& candidate : packs) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

} // namespace qm
