// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/RegionalModelDistribution.h"

#include "base/EnumRawValues.h"
#include "base/JsonFields.h"

#include <QJsonArray>

namespace qm {

using RMD = RegionalModelDistribution;

namespace {

// Raw values equal the case names, in declaration order.
constexpr std::array<const char*, 3> manifestStatusNames{"preparing", "released", "withdrawn"};
// The same table serves reading and writing, so changing a name alters both the manifests that are
// accepted and the JSON that toJson() produces.
constexpr std::array<const char*, 3> redistributionNames{"approved", "upstreamOnly", "pendingReview"};
constexpr std::array<const char*, 3> regionNames{"automatic", "russia", "global"};
constexpr std::array<const char*, 4> providerNames{"objectStorage", "yandexDisk", "googleDrive", "upstream"};

// Strict decoding: a missing required key or a value of the wrong type fails
// with the JSON field reader's error naming the key.
using json::optionalString;
using json::requireBool;
using json::requireInt;
using json::requireString;

// E appears only in the return type and must be named by the caller, while N is deduced from the
// table. The lookup gives no value for an unknown name, and requireEnum is handed that lookup
// together with the key.
template <typename E, std::size_t N>
E requiredEnum(const QJsonObject& object, const QString& key, const std::array<const char*, N>& names)
{
    return json::requireEnum(object, key, [&](const QString& raw) { return enumFromRawValue<E>(raw, names); });
}

// Elements keep their array order, and one bad element fails the whole list. An empty array is
// accepted here and gives an empty vector.
template <typename T>
std::vector<T> requiredList(const QJsonObject& object, const QString& key)
{
    std::vector<T> out;
    for (const QJsonValue& item : json::requireArray(object, key)) {
        // Without this test toObject() would turn a number or string into an empty object, and the
        // error would name a field of the element instead of the list's key.
        if (!item.isObject())
            json::throwFieldError(key, "is not an object");
        out.push_back(T::fromJson(item.toObject()));
    }
    return out;
}

// An absent value leaves the key out altogether and does not write null. An empty string that is
// present is still written.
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

QString RMD::rawValue(ManifestStatus value) { return enumRawValue(value, manifestStatusNames); }
QString RMD::rawValue(RedistributionStatus value) { return enumRawValue(value, redistributionNames); }
QString RMD::rawValue(RegionPreference value) { return enumRawValue(value, regionNames); }
QString RMD::rawValue(Provider value) { return enumRawValue(value, providerNames); }

// The four parsers of this kind give no value for an unknown name, unlike requiredEnum, which is
// for fields a manifest must have.
std::optional<RMD::ManifestStatus> RMD::manifestStatus(const QString& raw)
{
    return enumFromRawValue<ManifestStatus>(raw, manifestStatusNames);
}
std::optional<RMD::RedistributionStatus> RMD::redistributionStatus(const QString& raw)
{
    return enumFromRawValue<RedistributionStatus>(raw, redistributionNames);
}
std::optional<RMD::RegionPreference> RMD::regionPreference(const QString& raw)
{
    return enumFromRawValue<RegionPreference>(raw, regionNames);
}
std::optional<RMD::Provider> RMD::provider(const QString& raw)
{
    return enumFromRawValue<Provider>(raw, providerNames);
}

const std::vector<RMD::RegionPreference>& RMD::allRegionPreferences()
{
    static constexpr auto cases = enumCases<RegionPreference>(regionNames);
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid and callers share one vector.
    static const std::vector<RegionPreference> all(cases.begin(), cases.end());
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
    // The values are given by position, so their order has to follow the declaration order of the
    // struct's fields.
    return {requireString(object, u"fileID"_qs), optionalString(object, u"resourceKey"_qs)};
}

QJsonObject RMD::FileArtifact::toJson() const
{
    // The sha256 member holds the digest of either kind, and pinnedByGitObject decides the key it
    // is written under. With the flag set the object gets gitObjectID and no sha256 key, which is
    // what lets fromJson restore the flag.
    QJsonObject out{{u"relativePath"_qs, relativePath},
                    {pinnedByGitObject ? u"gitObjectID"_qs : u"sha256"_qs, sha256},
                    {u"byteCount"_qs, byteCount}};
    insertOptional(out, u"yandexPath"_qs, yandexPath);
    if (googleDrive)
        out.insert(u"googleDrive"_qs, googleDrive->toJson());
    return out;
}

RMD::FileArtifact RMD::FileArtifact::fromJson(const QJsonObject& object)
{
    FileArtifact file;
    file.relativePath = requireString(object, u"relativePath"_qs);
    // An entry with both keys is read as sha256. One with neither leaves the flag false, so the
    // next line asks for sha256 and the error names that key.
    file.pinnedByGitObject = !object.contains(u"sha256"_qs) && object.contains(u"gitObjectID"_qs);
    file.sha256 = requireString(object, file.pinnedByGitObject ? u"gitObjectID"_qs : u"sha256"_qs);
    file.byteCount = requireInt(object, u"byteCount"_qs);
    file.yandexPath = optionalString(object, u"yandexPath"_qs);
    // A missing key and an explicit null both mean that there is no such source. Anything else
    // goes through requireObject, so a string or number here fails the entry instead of being
    // ignored.
    if (const auto drive = object.value(u"googleDrive"_qs); !drive.isUndefined() && !drive.isNull())
        file.googleDrive = GoogleDriveFile::fromJson(json::requireObject(object, u"googleDrive"_qs));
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
    license.spdx = requireString(object, u"spdx"_qs);
    license.name = requireString(object, u"name"_qs);
    license.url = requireString(object, u"url"_qs);
    license.noticeFileName = requireString(object, u"noticeFileName"_qs);
    license.attributionFileName = optionalString(object, u"attributionFileName"_qs);
    license.modificationsFileName = optionalString(object, u"modificationsFileName"_qs);
    license.usagePolicyFileName = optionalString(object, u"usagePolicyFileName"_qs);
    // The flag has no default: a licence entry that leaves it out is rejected, so acceptance is
    // never assumed either way. Whether termsVersion is present is not compared with it here.
    license.requiresAcceptance = requireBool(object, u"requiresAcceptance"_qs);
    license.termsVersion = optionalString(object, u"termsVersion"_qs);
    return license;
}

QJsonObject RMD::Pack::toJson() const
{
    // Statuses are written by name and not by number, and the nested lists through their own
    // toJson(). The keys must match those in fromJson, or a written pack could not be read back.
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

// A required field that is missing or has the wrong type throws, so no partly filled pack is
// returned. Optional fields stay without a value, which toJson() then leaves out again.
RMD::Pack RMD::Pack::fromJson(const QJsonObject& object)
{
    Pack pack;
    pack.id = requireString(object, u"id"_qs);
    pack.displayName = requireString(object, u"displayName"_qs);
    pack.repository = requireString(object, u"repository"_qs);
    pack.revision = requireString(object, u"revision"_qs);
    pack.installDirectory = requireString(object, u"installDirectory"_qs);
    pack.redistributionStatus =
        requiredEnum<RedistributionStatus>(object, u"redistributionStatus"_qs, redistributionNames);
    pack.legalReviewNote = optionalString(object, u"legalReviewNote"_qs);
    // The licenses key must be present, but an empty array passes at this stage; the same holds
    // for files below.
    pack.licenses = requiredList<LicenseRequirement>(object, u"licenses"_qs);
    pack.yandexPublicKey = optionalString(object, u"yandexPublicKey"_qs);
    pack.objectStorageBaseURL = optionalString(object, u"objectStorageBaseURL"_qs);
    pack.allowsUpstreamFallback = requireBool(object, u"allowsUpstreamFallback"_qs);
    pack.files = requiredList<FileArtifact>(object, u"files"_qs);
    return pack;
}

// Keeps the manifest's file order and any repeated path, which relativePathSet loses.
QStringList RMD::Pack::relativePaths() const
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(files.size()));
    for (const FileArtifact& file : files)
        out.append(file.relativePath);
    return out;
}

// Builds a new set on each call, so a loop that needs it often should keep the result. The catalog
// uses it for its subset tests on required paths.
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

// Fields are read in sequence and the first bad one throws, so an error names only that field. The
// schema version is read but not compared with anything here.
RMD::Manifest RMD::Manifest::fromJson(const QJsonObject& object)
{
    Manifest manifest;
    manifest.schemaVersion = requireInt(object, u"schemaVersion"_qs);
    manifest.productID = requireString(object, u"productID"_qs);
    manifest.status = requiredEnum<ManifestStatus>(object, u"status"_qs, manifestStatusNames);
    manifest.generatedAt = requireString(object, u"generatedAt"_qs);
    manifest.packs = requiredList<Pack>(object, u"packs"_qs);
    return manifest;
}

// Checks form only. A caller has to run validate() on the result before relying on its content, as
// the catalog's readers do.
RMD::Manifest RMD::Manifest::decode(const QByteArray& data)
{
    return fromJson(json::parseObject(data));
}

// Searches in list order, so the first of two packs with the same id wins, and an unknown id gives
// null. The pointer refers into packs: it is valid only while this manifest lives and the vector
// is not changed, so do not call this on a temporary and keep the result.
const RMD::Pack* RMD::Manifest::pack(const QString& id) const
{
    for (const Pack& candidate : packs) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

} // namespace qm
