// SPDX-License-Identifier: GPL-3.0-or-later
// Validation of the regional model manifest, its errors and the source order
// of a pack.
#include "models/RegionalModelDistribution.h"

#include "base/IsoDate.h"
#include "models/ArtifactIntegrity.h"

#include <QSet>
#include <QUrl>

namespace qm {

using RMD = RegionalModelDistribution;
using Kind = RMD::ValidationError::Kind;

// ---------------------------------------------------------------------------
// Errors

RMD::ValidationError::ValidationError(Kind kind, QString packID, QString relativePath, qint64 number)
    : std::runtime_error("invalid model manifest")
    , m_kind(kind)
    , m_text(std::move(packID))
    , m_path(std::move(relativePath))
    , m_number(number)
{
    // The base class is built before the members, so it starts with a fixed text and gets the real
    // one here, once message() can read the kind, text, path and number. Assigning through a base
    // reference changes only what what() returns.
    static_cast<std::runtime_error&>(*this) = std::runtime_error(message().toStdString());
}

QString RMD::ValidationError::message() const
{
    // There is no default case, so a compiler that checks enum switches can point at a kind added
    // without a text. Only the schema case reads m_number, and only the three file cases read
    // m_path.
    switch (m_kind) {
    case Kind::unsupportedSchema: return u"Unsupported model manifest schema: "_qs + QString::number(m_number);
    case Kind::invalidProduct: return u"Unexpected model manifest product: "_qs + m_text;
    case Kind::invalidGeneratedAt: return u"Invalid model manifest timestamp: "_qs + m_text;
    case Kind::duplicatePack: return u"Duplicate model pack: "_qs + m_text;
    case Kind::invalidPackMetadata: return u"Invalid metadata for model pack: "_qs + m_text;
    case Kind::invalidLicense: return u"Model pack is not cleared for redistribution: "_qs + m_text;
    case Kind::invalidLegalStatus: return u"Invalid legal-review state for model pack: "_qs + m_text;
    case Kind::mirrorNotPermitted: return u"Model pack must not contain regional mirror references: "_qs + m_text;
    case Kind::pendingLegalReview:
        return u"Released manifest contains a model still pending legal review: "_qs + m_text;
    case Kind::invalidYandexPublicKey: return u"Invalid Yandex public link in "_qs + m_text;
    case Kind::invalidObjectStorageBaseURL: return u"Invalid object-storage mirror URL in "_qs + m_text;
    case Kind::emptyPack: return u"Model pack contains no files: "_qs + m_text;
    case Kind::invalidFile: return u"Invalid file "_qs + m_path + u" in "_qs + m_text;
    case Kind::duplicateFile: return u"Duplicate file "_qs + m_path + u" in "_qs + m_text;
    case Kind::invalidGoogleDriveFile: return u"Invalid Google Drive reference for "_qs + m_path + u" in "_qs + m_text;
    case Kind::missingRegionalMirror: return u"Released pack has no complete regional mirror: "_qs + m_text;
    case Kind::emptyManifest: return u"Model manifest is empty."_qs;
    }
    return {};
}

bool RMD::ValidationError::operator==(const ValidationError& other) const
{
    return m_kind == other.m_kind && m_text == other.m_text && m_path == other.m_path && m_number == other.m_number;
}

// ---------------------------------------------------------------------------
// Shared rules

bool RMD::containsUnsafeNameCharacter(const QString& text)
{
    // Only the ASCII ranges pass, so "é", a space and "/" all count as unsafe. An empty text has
    // no unsafe character and gives false; isSafeName covers that case with its minimum length.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool safe = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.'
            || u == u'_' || u == u'-';
        if (!safe)
            return true;
    }
    return false;
}

bool RMD::isSafeRelativePath(const QString& text)
{
    // A backslash is a separator on Windows, and the split below knows only "/": "a\..\b" would
    // come out as one ordinary part.
    if (text.isEmpty() || text.startsWith(u'/') || text.contains(u'\\'))
        return false;
    // Empty parts must be kept for the loop to see them: "a//b" gives "a", "", "b" and "a/" gives
    // "a", "", so both are refused.
    const QStringList parts = text.split(u'/', Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        if (part.isEmpty() || part == u"."_qs || part == u".."_qs)
            return false;
    }
    return true;
}

const QStringList& RMD::allowedObjectStorageHosts()
{
    // The public object-storage endpoint that serves the mirror bucket, and the
    // product's own web domain.
    static const QStringList hosts{u"storage.yandexcloud.net"_qs, u"models.korventhal.com"_qs};
    return hosts;
}

const QStringList& RMD::yandexShareHosts()
{
    // The two regional web domains of the disk service and its short-link domain.
    static const QStringList hosts{u"disk.yandex.ru"_qs, u"disk.yandex.com"_qs, u"yadi.sk"_qs};
    return hosts;
}

namespace {

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

bool isBlank(const std::optional<QString>& text)
{
    return !text || isBlank(*text);
}

// The size counts UTF-16 units, which equals the number of characters here because only ASCII can
// pass.
bool isSafeName(const QString& text, qsizetype minimum, qsizetype maximum)
{
    return text.size() >= minimum && text.size() <= maximum && !RMD::containsUnsafeNameCharacter(text);
}

struct ParsedAddress {
    QUrl url;
    bool ok = false;
};

// The parsed URL is returned even when a check fails, so callers must look at `ok` before using
// it.
ParsedAddress parseHttpsAddress(const QString& text)
{
    ParsedAddress parsed{QUrl(text, QUrl::StrictMode)};
    parsed.ok = parsed.url.isValid() && RMD::hasExactHttpsScheme(text) && parsed.url.userInfo().isEmpty()
        && !text.section(u'/', 2, 2).contains(u'@');
    return parsed;
}

// An https address without credentials, query or fragment whose host is one of `hosts`.
bool isMirrorAddress(const QString& text, const QStringList& hosts)
{
    const ParsedAddress parsed = parseHttpsAddress(text);
    // QUrl reports a query or fragment as soon as its "?" or "#" is present, so an address ending
    // in a bare "?" is refused too.
    if (!parsed.ok || parsed.url.hasQuery() || parsed.url.hasFragment())
        return false;
    // The lists hold lower-case names and are compared whole, so "a.disk.yandex.ru" does not match
    // the entry "disk.yandex.ru".
    const QString host = parsed.url.host().toLower();
    return !host.isEmpty() && hosts.contains(host);
}

// One reference anywhere is enough, and a field that is present but empty counts as well, because
// only its presence is tested.
bool hasAnyMirrorReference(const RMD::Pack& pack)
{
    if (pack.yandexPublicKey || pack.objectStorageBaseURL)
        return true;
    for (const auto& file : pack.files) {
        if (file.yandexPath || file.googleDrive)
            return true;
    }
    return false;
}

// With no files nothing is missing and the answer is true; Pack::validate throws emptyPack before
// it asks this question.
bool everyFileHasYandexPath(const RMD::Pack& pack)
{
    for (const auto& file : pack.files) {
        if (!file.yandexPath)
            return false;
    }
    return true;
}

// The form of each reference is tested again because hasCompleteRegionalMirror and providers can
// be called on a pack that has not been validated.
bool everyFileHasGoogleDrive(const RMD::Pack& pack)
{
    for (const auto& file : pack.files) {
        if (!file.googleDrive || !file.googleDrive->isWellFormed())
            return false;
    }
    return true;
}

// Exactly one slash is required: "owner/name" gives two parts, "owner/name/x" three, and "/name"
// two with the first one empty.
bool isValidRepository(const QString& repository)
{
    const QStringList parts = repository.split(u'/', Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part == u"."_qs || part == u".."_qs || part.contains(u'\\'))
            return false;
    }
    return true;
}

bool hasValidMetadata(const RMD::Pack& pack)
{
    // The minimum of 3 also keeps out "." and "..", which consist of permitted characters; the
    // downloader uses installDirectory as a folder name below its root. The revision must be a
    // full 40-digit hash, so a branch name such as "main" fails on its length.
    return isSafeName(pack.id, 3, 120) && isSafeName(pack.installDirectory, 3, 120) && !isBlank(pack.displayName)
        && isValidRepository(pack.repository) && pack.revision.size() == 40 && !containsNonHexDigit(pack.revision);
}

} // namespace

bool RMD::hasExactHttpsScheme(const QString& text)
{
    return text.startsWith(u"https:"_qs);
}

bool RMD::GoogleDriveFile::isWellFormed() const
{
    return isSafeName(fileID, 10, 200) && (!resourceKey || isSafeName(*resourceKey, 4, 300));
}

// ---------------------------------------------------------------------------
// Record validation

void RMD::LicenseRequirement::validate(const QString& packID) const
{
    // An absent path passes, but one that is present and empty fails, since isSafeRelativePath
    // refuses empty text.
    const auto optionalPathIsSafe = [](const std::optional<QString>& path) {
        return !path || isSafeRelativePath(*path);
    };
    const bool ok = !isBlank(spdx) && !isBlank(name) && parseHttpsAddress(url).ok && isSafeRelativePath(noticeFileName)
        && optionalPathIsSafe(attributionFileName) && optionalPathIsSafe(modificationsFileName)
        && optionalPathIsSafe(usagePolicyFileName) && (!requiresAcceptance || !isBlank(termsVersion));
    if (!ok)
        throw ValidationError(Kind::invalidLicense, packID);
}

void RMD::FileArtifact::validate(const QString& packID) const
{
    // The flag decides which digest form `sha256` must have, so flag and digest have to be changed
    // together.
    const bool digestOk = pinnedByGitObject ? isGitObjectID(sha256) : isLowerHexDigest(sha256);
    const bool ok = isSafeRelativePath(relativePath) && digestOk && byteCount > 0
        && (!yandexPath || isSafeRelativePath(*yandexPath));
    if (!ok)
        throw ValidationError(Kind::invalidFile, packID, relativePath);
    if (googleDrive && !googleDrive->isWellFormed())
        throw ValidationError(Kind::invalidGoogleDriveFile, packID, relativePath);
}

bool RMD::Pack::hasCompleteRegionalMirror() const
{
    if (redistributionStatus != RedistributionStatus::approved)
        return false;
    // Object storage and the disk share use the same per-file yandexPath, so one missing path
    // rules out both.
    const bool mirrorPaths = everyFileHasYandexPath(*this);
    // One mirror must hold the whole pack. With three files, two having only a yandexPath and the
    // third only a Drive reference, the result is false although each file has some mirror.
    return (objectStorageBaseURL && mirrorPaths) || (yandexPublicKey && mirrorPaths) || everyFileHasGoogleDrive(*this);
}

void RMD::Pack::validate(bool manifestReleased) const
{
    // Metadata is checked first, so the errors thrown further down carry an id that has passed the
    // name rule.
    if (!hasValidMetadata(*this))
        throw ValidationError(Kind::invalidPackMetadata, id);

    // A pending pack may list no licences but needs a note; licences it does list are still
    // checked below.
    if (redistributionStatus == RedistributionStatus::pendingReview) {
        if (isBlank(legalReviewNote) || hasAnyMirrorReference(*this))
            throw ValidationError(Kind::invalidLegalStatus, id);
    } else if (licenses.empty()) {
        throw ValidationError(Kind::invalidLicense, id);
    }
    for (const LicenseRequirement& license : licenses)
        license.validate(id);

    // Pending packs with mirror references have already thrown above, so this refusal takes effect
    // for upstreamOnly packs.
    if (redistributionStatus != RedistributionStatus::approved) {
        if (hasAnyMirrorReference(*this))
            throw ValidationError(Kind::mirrorNotPermitted, id);
    } else if (objectStorageBaseURL) {
        if (objectStorageBaseURL->endsWith(u'/') || !isMirrorAddress(*objectStorageBaseURL, allowedObjectStorageHosts()))
            throw ValidationError(Kind::invalidObjectStorageBaseURL, id);
    }
    if (yandexPublicKey && !isMirrorAddress(*yandexPublicKey, yandexShareHosts()))
        throw ValidationError(Kind::invalidYandexPublicKey, id);

    if (files.empty())
        throw ValidationError(Kind::emptyPack, id);
    QSet<QString> seen;
    for (const FileArtifact& file : files) {
        // The file's own rules come before the duplicate test, so `seen` holds only paths that
        // passed them.
        file.validate(id);
        if (seen.contains(file.relativePath))
            throw ValidationError(Kind::duplicateFile, id, file.relativePath);
        seen.insert(file.relativePath);
    }

    // A preparing or withdrawn manifest stops here. It may therefore contain a pending pack or an
    // approved one without a mirror, and both can fail once the status becomes released.
    if (!manifestReleased)
        return;
    switch (redistributionStatus) {
    case RedistributionStatus::approved:
        // An approved pack with an incomplete mirror still passes if it may fall back to upstream.
        if (!hasCompleteRegionalMirror() && !allowsUpstreamFallback)
            throw ValidationError(Kind::missingRegionalMirror, id);
        break;
    case RedistributionStatus::upstreamOnly:
        if (!allowsUpstreamFallback)
            throw ValidationError(Kind::invalidLegalStatus, id);
        break;
    case RedistributionStatus::pendingReview:
        throw ValidationError(Kind::pendingLegalReview, id);
    }
}

const RMD::Manifest& RMD::Manifest::validate() const
{
    if (schemaVersion != 1)
        throw ValidationError(Kind::unsupportedSchema, {}, {}, schemaVersion);
    // Inside this struct the plain name means the manifest's own field, so the expected constant
    // needs the class name in front.
    if (productID != QLatin1String(RegionalModelDistribution::productID))
        throw ValidationError(Kind::invalidProduct, productID);
    if (!isodate::parse(generatedAt, isodate::Fraction::Reject))
        throw ValidationError(Kind::invalidGeneratedAt, generatedAt);
    if (packs.empty())
        throw ValidationError(Kind::emptyManifest);
    QSet<QString> seen;
    for (const Pack& pack : packs) {
        // The id is compared before the pack is validated, so a repeated id is reported as
        // duplicatePack even if the second pack is malformed.
        if (seen.contains(pack.id))
            throw ValidationError(Kind::duplicatePack, pack.id);
        seen.insert(pack.id);
        pack.validate(status == ManifestStatus::released);
    }
    // The reference is to this object and must not be kept longer than the manifest itself.
    return *this;
}

// ---------------------------------------------------------------------------
// Source order

std::vector<RMD::Provider> RMD::Pack::providers(RegionPreference preference,
                                                 const std::optional<QString>& localeRegionCode) const
{
    // The locale counts only under the automatic preference. "ru" and "RU" are treated alike, and
    // an absent code leads to the global order.
    const bool russianRegion = localeRegionCode && localeRegionCode->toUpper() == u"RU"_qs;
    const bool russianOrder = preference == RegionPreference::russia
        || (preference == RegionPreference::automatic && russianRegion);
    // The two orders differ only in which of Yandex Disk and Google Drive comes first.
    const std::vector<Provider> order = russianOrder
        ? std::vector<Provider>{Provider::objectStorage, Provider::yandexDisk, Provider::googleDrive, Provider::upstream}
        : std::vector<Provider>{Provider::objectStorage, Provider::googleDrive, Provider::yandexDisk, Provider::upstream};

    const bool approved = redistributionStatus == RedistributionStatus::approved;
    const bool mirrorPaths = everyFileHasYandexPath(*this);
    std::vector<Provider> out;
    // Filtering keeps the chosen order. An approved pack with a share key, complete paths and
    // complete Drive references, but no object storage or fallback, gives yandexDisk, googleDrive
    // in the Russian order and the reverse otherwise. An upstreamOnly pack gives upstream at most,
    // and a pending one an empty list.
    for (const Provider provider : order) {
        bool serves = false;
        switch (provider) {
        case Provider::objectStorage: serves = approved && objectStorageBaseURL && mirrorPaths; break;
        case Provider::yandexDisk: serves = approved && yandexPublicKey && mirrorPaths; break;
        case Provider::googleDrive: serves = approved && everyFileHasGoogleDrive(*this); break;
        case Provider::upstream:
            serves = redistributionStatus != RedistributionStatus::pendingReview && allowsUpstreamFallback;
            break;
        }
        if (serves)
            out.push_back(provider);
    }
    return out;
}

} // namespace qm
