// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelTestSupport.h"
#include "models/RegionalModelDistribution.h"

#include "base/Json.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qm;
using namespace qm::test;
using RMD = RegionalModelDistribution;
using Status = RMD::ManifestStatus;
using Provider = RMD::Provider;

namespace {

// Turns the outcome of validate() into a value: the message of the error thrown, or nullopt for a
// valid manifest. Other exception types pass through and fail the test, so they cannot be mistaken
// for a validation result.
std::optional<QString> firstError(const RMD::Manifest& manifest)
{
    try {
        manifest.validate();
        return std::nullopt;
    } catch (const RMD::ValidationError& error) {
        return error.message();
    }
}

// The upstream fallback stays on, as validPack() sets it; tests that need a pack with no source at
// all switch it off themselves.
RMD::Pack upstreamOnlyPack()
{
    RMD::Pack pack = validPack();
    pack.redistributionStatus = RMD::RedistributionStatus::upstreamOnly;
    return pack;
}

// A pending pack may have no licences but needs a note that is not blank. Validation accepts this
// one in a preparing or withdrawn manifest and refuses it in a released one.
RMD::Pack pendingPack()
{
    RMD::Pack pack = validPack();
    pack.redistributionStatus = RMD::RedistributionStatus::pendingReview;
    pack.legalReviewNote = u"Waiting for counsel"_qs;
    pack.licenses.clear();
    return pack;
}

// Offers all four sources at once. Object storage needs the base URL and Yandex Disk the share
// link, and both also rely on yandexPath in the files; Google Drive needs a reference for each
// file, and upstream needs the fallback flag. Taking one piece away shows which providers depended
// on it.
RMD::Pack mirroredPack()
{
    RMD::Pack pack = validPack();
    pack.allowsUpstreamFallback = true;
    pack.objectStorageBaseURL = u"https://storage.yandexcloud.net/quillmarsh-models"_qs;
    pack.yandexPublicKey = u"https://disk.yandex.ru/d/abcdef"_qs;
    for (auto& file : pack.files) {
        file.yandexPath = u"pack-one/"_qs + file.relativePath;
        file.googleDrive = RMD::GoogleDriveFile{u"1AbCdEfGhIjKlMn"_qs, std::nullopt};
    }
    return pack;
}

// The status is kept apart from the change because several rules depend on it: the same pack can
// pass while a manifest is preparing and fail once it is released.
struct InvalidCase {
    const char* name;
    Status status;
    std::function<void(RMD::Manifest&)> change;
    QString message;
};

// Each case changes a valid manifest in one way and names the error that
// validation reports first.
void expectFirstErrors(std::initializer_list<InvalidCase> cases)
{
    for (const InvalidCase& c : cases) {
        // A new manifest is built for each case, so changes do not add up from one case to the
        // next.
        RMD::Manifest manifest = validManifest(c.status);
        c.change(manifest);
        // If validation passes by mistake, firstError() returns nullopt, which differs from the
        // expected message, so the case fails under its own name.
        EXPECT_EQ(firstError(manifest), std::optional<QString>(c.message)) << c.name;
    }
}

// The manifest must have at least one pack, since front() on an empty vector is undefined. The
// reference also goes stale once packs grows, so the cases call this again instead of keeping it.
RMD::Pack& pack(RMD::Manifest& manifest)
{
    return manifest.packs.front();
}

// Has to match the id that validPack() gives by default, because the expected messages end with
// it.
const QString packID = u"pack-one"_qs;

} // namespace

// The order of checks is part of what is tested. The first case breaks both schema and product and
// expects the schema error; the one with an upper-case revision repeats the broken pack and still
// expects invalid metadata, not a duplicate. So a pack's own rules are settled before a later
// pack's id is compared with it.
TEST(RegionalModelDistribution, ManifestValidationReportsTheFirstFailedRuleOfTheManifestAndItsPacks)
{
    // Revisions of 39 and 41 digits sit on both sides of the required 40. Licence cases run on a
    // preparing manifest to show that these rules do not wait for release. A pending pack with a
    // blank note fails even then, while one with a proper note fails only when released. For an
    // upstream-only pack, a mirror path on a single file is enough to be refused.
    expectFirstErrors({
        {"schema 2 before anything else", Status::released,
         [](RMD::Manifest& m) { m.schemaVersion = 2; m.productID = u"other"_qs; }, u"Unsupported model manifest schema: 2"_qs},
        {"wrong product", Status::released, [](RMD::Manifest& m) { m.productID = u"Quillmarsh"_qs; },
         u"Unexpected model manifest product: Quillmarsh"_qs},
        {"fractional seconds", Status::released, [](RMD::Manifest& m) { m.generatedAt = u"2026-01-31T09:00:00.500Z"_qs; },
         u"Invalid model manifest timestamp: 2026-01-31T09:00:00.500Z"_qs},
        {"date only", Status::released, [](RMD::Manifest& m) { m.generatedAt = u"2026-01-31"_qs; },
         u"Invalid model manifest timestamp: 2026-01-31"_qs},
        {"no packs", Status::released, [](RMD::Manifest& m) { m.packs.clear(); }, u"Model manifest is empty."_qs},
        {"duplicate pack", Status::released, [](RMD::Manifest& m) { m.packs.push_back(m.packs.front()); },
         u"Duplicate model pack: pack-one"_qs},
        {"first pack invalid, second repeats its id", Status::released,
         [](RMD::Manifest& m) { pack(m).revision = pack(m).revision.toUpper(); m.packs.push_back(m.packs.front()); },
         u"Invalid metadata for model pack: "_qs + packID},
        {"revision of 39", Status::released, [](RMD::Manifest& m) { pack(m).revision.chop(1); },
         u"Invalid metadata for model pack: "_qs + packID},
        {"revision of 41", Status::released, [](RMD::Manifest& m) { pack(m).revision += u'0'; },
         u"Invalid metadata for model pack: "_qs + packID},
        {"repository with two slashes", Status::released, [](RMD::Manifest& m) { pack(m).repository = u"a/b/c"_qs; },
         u"Invalid metadata for model pack: "_qs + packID},
        {"repository with empty part", Status::released, [](RMD::Manifest& m) { pack(m).repository = u"a/"_qs; },
         u"Invalid metadata for model pack: "_qs + packID},
        {"repository with dot part", Status::released, [](RMD::Manifest& m) { pack(m).repository = u"./b"_qs; },
         u"Invalid metadata for model pack: "_qs + packID},
        {"repository with backslash", Status::released, [](RMD::Manifest& m) { pack(m).repository = u"a\\x/b"_qs; },
         u"Invalid metadata for model pack: "_qs + packID},
        {"short id", Status::released, [](RMD::Manifest& m) { pack(m).id = u"ab"_qs; },
         u"Invalid metadata for model pack: ab"_qs},
        {"install directory with slash", Status::released, [](RMD::Manifest& m) { pack(m).installDirectory = u"a/b/c"_qs; },
         u"Invalid metadata for model pack: "_qs + packID},
        {"blank display name", Status::released, [](RMD::Manifest& m) { pack(m).displayName = u" \n\t"_qs; },
         u"Invalid metadata for model pack: "_qs + packID},
        {"approved without licences", Status::preparing, [](RMD::Manifest& m) { pack(m).licenses.clear(); },
         u"Model pack is not cleared for redistribution: "_qs + packID},
        {"licence over http", Status::preparing, [](RMD::Manifest& m) { pack(m).licenses[0].url = u"http://example.com/l"_qs; },
         u"Model pack is not cleared for redistribution: "_qs + packID},
        {"licence url with user", Status::preparing,
         [](RMD::Manifest& m) { pack(m).licenses[0].url = u"https://user@example.com/l"_qs; },
         u"Model pack is not cleared for redistribution: "_qs + packID},
        {"acceptance without terms version", Status::preparing,
         [](RMD::Manifest& m) { pack(m).licenses[0].requiresAcceptance = true; },
         u"Model pack is not cleared for redistribution: "_qs + packID},
        {"unsafe notice path", Status::preparing,
         [](RMD::Manifest& m) { pack(m).licenses[0].noticeFileName = u"../LICENSE"_qs; },
         u"Model pack is not cleared for redistribution: "_qs + packID},
        {"pending review with blank note", Status::preparing, [](RMD::Manifest& m) { pack(m) = pendingPack(); pack(m).legalReviewNote = u" "_qs; },
         u"Invalid legal-review state for model pack: "_qs + packID},
        {"pending review in a released manifest", Status::released, [](RMD::Manifest& m) { pack(m) = pendingPack(); },
         u"Released manifest contains a model still pending legal review: "_qs + packID},
        {"upstream-only without fallback, released", Status::released,
         [](RMD::Manifest& m) { pack(m) = upstreamOnlyPack(); pack(m).allowsUpstreamFallback = false; },
         u"Invalid legal-review state for model pack: "_qs + packID},
        {"upstream-only naming a mirror path", Status::preparing,
         [](RMD::Manifest& m) { pack(m) = upstreamOnlyPack(); pack(m).files[1].yandexPath = u"x.bin"_qs; },
         u"Model pack must not contain regional mirror references: "_qs + packID},
    });
}

// Here a pack's mirror addresses are checked, then its files one by one. A file's own rules come
// before the search for duplicates: with the path "a//b" listed twice, the error is an invalid
// file and not a duplicate one.
TEST(RegionalModelDistribution, ManifestValidationReportsTheFirstFailedRuleOfAMirrorAndAFile)
{
    expectFirstErrors({
        {"object storage ending with slash", Status::released,
         [](RMD::Manifest& m) { pack(m).objectStorageBaseURL = u"https://storage.yandexcloud.net/b/"_qs; },
         u"Invalid object-storage mirror URL in "_qs + packID},
        {"object storage over http", Status::released,
         [](RMD::Manifest& m) { pack(m).objectStorageBaseURL = u"http://storage.yandexcloud.net/b"_qs; },
         u"Invalid object-storage mirror URL in "_qs + packID},
        {"object storage with query", Status::released,
         [](RMD::Manifest& m) { pack(m).objectStorageBaseURL = u"https://storage.yandexcloud.net/b?x=1"_qs; },
         u"Invalid object-storage mirror URL in "_qs + packID},
        {"object storage on another host", Status::released,
         [](RMD::Manifest& m) { pack(m).objectStorageBaseURL = u"https://sub.storage.yandexcloud.net/b"_qs; },
         u"Invalid object-storage mirror URL in "_qs + packID},
        {"object storage with the scheme in capitals", Status::released,
         [](RMD::Manifest& m) { pack(m).objectStorageBaseURL = u"HTTPS://storage.yandexcloud.net/b"_qs; },
         u"Invalid object-storage mirror URL in "_qs + packID},
        {"share link with a capital in the scheme", Status::released,
         [](RMD::Manifest& m) { pack(m).yandexPublicKey = u"Https://disk.yandex.ru/d/abc"_qs; },
         u"Invalid Yandex public link in "_qs + packID},
        {"licence url with the scheme in capitals", Status::preparing,
         [](RMD::Manifest& m) { pack(m).licenses[0].url = u"HTTPS://example.com/l"_qs; },
         u"Model pack is not cleared for redistribution: "_qs + packID},
        {"share link with fragment", Status::released,
         [](RMD::Manifest& m) { pack(m).yandexPublicKey = u"https://disk.yandex.ru/d/abc#x"_qs; },
         u"Invalid Yandex public link in "_qs + packID},
        {"share link on another host", Status::released,
         [](RMD::Manifest& m) { pack(m).yandexPublicKey = u"https://disk.example.ru/d/abc"_qs; },
         u"Invalid Yandex public link in "_qs + packID},
        {"no files", Status::released, [](RMD::Manifest& m) { pack(m).files.clear(); },
         u"Model pack contains no files: "_qs + packID},
        {"unsafe file path", Status::released, [](RMD::Manifest& m) { pack(m).files[0].relativePath = u"onnx/../x"_qs; },
         u"Invalid file onnx/../x in "_qs + packID},
        {"upper-case file digest", Status::released,
         [](RMD::Manifest& m) { pack(m).files[0].sha256 = pack(m).files[0].sha256.toUpper(); },
         u"Invalid file config.json in "_qs + packID},
        {"git object id given as a SHA-256", Status::released,
         [](RMD::Manifest& m) { pack(m).files[0].sha256 = pack(m).files[0].sha256.left(40); },
         u"Invalid file config.json in "_qs + packID},
        {"SHA-256 given as a git object id", Status::released,
         [](RMD::Manifest& m) { pack(m).files[0].pinnedByGitObject = true; },
         u"Invalid file config.json in "_qs + packID},
        {"zero byte count", Status::released, [](RMD::Manifest& m) { pack(m).files[0].byteCount = 0; },
         u"Invalid file config.json in "_qs + packID},
        {"duplicate file after its own rules", Status::released,
         [](RMD::Manifest& m) { pack(m).files.push_back(pack(m).files[0]); },
         u"Duplicate file config.json in "_qs + packID},
        {"duplicate that is also unsafe", Status::released,
         [](RMD::Manifest& m) { pack(m).files[0].relativePath = u"a//b"_qs; pack(m).files.push_back(pack(m).files[0]); },
         u"Invalid file a//b in "_qs + packID},
        {"short drive id", Status::released,
         [](RMD::Manifest& m) { pack(m).files[0].googleDrive = RMD::GoogleDriveFile{u"short"_qs, std::nullopt}; },
         u"Invalid Google Drive reference for config.json in "_qs + packID},
        {"drive resource key too short", Status::released,
         [](RMD::Manifest& m) { pack(m).files[0].googleDrive = RMD::GoogleDriveFile{u"1234567890"_qs, u"abc"_qs}; },
         u"Invalid Google Drive reference for config.json in "_qs + packID},
        {"approved, mirror paths only, no fallback", Status::released,
         [](RMD::Manifest& m) {
             // With the fallback off, the paths set below are the pack's only hint of a source.
             // They point nowhere without a base URL or a share link, so a released manifest may
             // not carry this pack. With the fallback on, the same paths are accepted in
             // ValidManifestsPass.
             pack(m).allowsUpstreamFallback = false;
             for (auto& f : pack(m).files) f.yandexPath = f.relativePath;
         },
         u"Released pack has no complete regional mirror: "_qs + packID},
    });
}

// These cases lie just inside the rules tested above, so a rule made too strict fails here while
// one made too loose fails there.
TEST(RegionalModelDistribution, ValidManifestsPass)
{
    struct ValidCase {
        const char* name;
        Status status;
        std::function<void(RMD::Manifest&)> change;
    };
    // The time 12:00:00+03:00 is 09:00 UTC, so an offset is as good as "Z". An upstream-only pack
    // may lack its fallback until release. A licence address may carry a query and a fragment,
    // unlike the object-storage address, which allows no query, and the share link, which allows
    // no fragment. A share link may also stand without file paths, and yadi.sk is accepted as its
    // host.
    const ValidCase cases[] = {
        {"plain", Status::released, [](RMD::Manifest&) {}},
        {"offset time zone", Status::released, [](RMD::Manifest& m) { m.generatedAt = u"2026-01-31T12:00:00+03:00"_qs; }},
        {"upstream-only without fallback, preparing", Status::preparing,
         [](RMD::Manifest& m) { m.packs[0] = upstreamOnlyPack(); m.packs[0].allowsUpstreamFallback = false; }},
        {"pending review, preparing", Status::preparing, [](RMD::Manifest& m) { m.packs[0] = pendingPack(); }},
        {"pending review, withdrawn", Status::withdrawn, [](RMD::Manifest& m) { m.packs[0] = pendingPack(); }},
        {"all mirrors", Status::released, [](RMD::Manifest& m) { m.packs[0] = mirroredPack(); }},
        {"upper-case allowed host", Status::released,
         [](RMD::Manifest& m) { m.packs[0].objectStorageBaseURL = u"https://STORAGE.yandexcloud.net/b"_qs; }},
        {"mirror paths without a mirror, with fallback", Status::released,
         [](RMD::Manifest& m) { for (auto& f : m.packs[0].files) f.yandexPath = f.relativePath; }},
        {"share link without mirror paths", Status::released,
         [](RMD::Manifest& m) { m.packs[0].yandexPublicKey = u"https://yadi.sk/d/abc"_qs; }},
        {"licence url with query and fragment", Status::released,
         [](RMD::Manifest& m) { m.packs[0].licenses[0].url = u"https://example.com/l?v=1#top"_qs; }},
        {"terms not needed without acceptance", Status::released,
         [](RMD::Manifest& m) { m.packs[0].licenses[0].termsVersion.reset(); }},
    };
    for (const ValidCase& c : cases) {
        RMD::Manifest manifest = validManifest(c.status);
        c.change(manifest);
        EXPECT_EQ(firstError(manifest), std::nullopt) << c.name;
    }
}

// Paths are judged part by part between slashes. "." and ".." are refused as whole parts, while
// ".hidden" and "a..b" merely contain dots and pass.
TEST(RegionalModelDistribution, SafeRelativePaths)
{
    for (const QString& safe : {u"onnx/model.bin"_qs, u"model.bin"_qs, u".hidden/x"_qs, u"a..b"_qs})
        EXPECT_TRUE(RMD::isSafeRelativePath(safe)) << safe.toStdString();
    // A doubled, leading or trailing slash leaves an empty part: "onnx//model.bin" splits into
    // "onnx", "" and "model.bin". A backslash is refused anywhere, since Windows would read it as
    // a separator.
    for (const QString& unsafe : {u""_qs, u"onnx//model.bin"_qs, u"onnx/"_qs, u"./model.bin"_qs, u"onnx/../model.bin"_qs,
                                  u"/model.bin"_qs, u"onnx\\model.bin"_qs, u".."_qs})
        EXPECT_FALSE(RMD::isSafeRelativePath(unsafe)) << unsafe.toStdString();
}

TEST(RegionalModelDistribution, ProvidersFollowTheRegionAndWhatThePackOffers)
{
    const RMD::Pack all = mirroredPack();
    // The two orders differ only in the middle: Yandex Disk comes before Google Drive for Russia
    // and after it elsewhere. Object storage leads and upstream closes both.
    const std::vector<Provider> russian{Provider::objectStorage, Provider::yandexDisk, Provider::googleDrive, Provider::upstream};
    const std::vector<Provider> global{Provider::objectStorage, Provider::googleDrive, Provider::yandexDisk, Provider::upstream};
    using Region = RMD::RegionPreference;
    // In automatic mode the region code decides, and case does not matter, as "ru" shows. A
    // missing code or another country gives the global order.
    EXPECT_EQ(all.providers(Region::automatic, u"ru"_qs), russian);
    EXPECT_EQ(all.providers(Region::automatic, std::nullopt), global);
    EXPECT_EQ(all.providers(Region::automatic, u"DE"_qs), global);
    // An explicit preference wins over the region code, in both directions.
    EXPECT_EQ(all.providers(Region::russia, u"US"_qs), russian);
    EXPECT_EQ(all.providers(Region::global, u"ru"_qs), global);

    RMD::Pack upstream = upstreamOnlyPack();
    EXPECT_EQ(upstream.providers(Region::automatic, std::nullopt), std::vector<Provider>{Provider::upstream});
    // The fallback was this pack's one source, so the list becomes empty, which callers have to be
    // ready for.
    upstream.allowsUpstreamFallback = false;
    EXPECT_TRUE(upstream.providers(Region::automatic, std::nullopt).empty());
    // A pending pack offers nothing, not even upstream, although its fallback flag is still set.
    EXPECT_TRUE(pendingPack().providers(Region::russia, u"RU"_qs).empty());

    RMD::Pack partial = mirroredPack();
    // One file without a path removes two providers, since object storage and Yandex Disk both
    // need yandexPath in every file. With the fallback off as well, Google Drive alone is left of
    // the four.
    partial.files[0].yandexPath.reset();
    partial.allowsUpstreamFallback = false;
    EXPECT_EQ(partial.providers(Region::global, std::nullopt), std::vector<Provider>{Provider::googleDrive});
}

TEST(RegionalModelDistribution, DecodesStrictlyAndRoundTrips)
{
    // Built in a lambda that runs at once, so the manifest can be const while the cases below
    // derive their variants from it.
    const RMD::Manifest manifest = [] {
        RMD::Manifest m = validManifest();
        m.packs.push_back(mirroredPack());
        // mirroredPack() has the same id as the first pack, and validation would refuse the
        // repeat. Sharing repository and revision is allowed here; it becomes an error only when a
        // catalog lookup cannot choose between the packs.
        m.packs.back().id = u"pack-two"_qs;
        // A file the hub keeps in git is pinned by its git object id.
        m.packs.back().files[0].sha256 = u"ce013625030ba8dba906f756967f9e9ca394464a"_qs;
        // The flag goes with the shorter id above: without it, 40 digits would be refused as a
        // SHA-256.
        m.packs.back().files[0].pinnedByGitObject = true;
        return m;
    }();
    EXPECT_NO_THROW(manifest.validate());
    // Encoding and decoding must give back an equal manifest, the git-pinned file included.
    const QByteArray encoded = json::write(manifest.toJson());
    EXPECT_EQ(RMD::Manifest::decode(encoded), manifest);
    // The digest is written under a key that names its kind. The spaces around the colon belong to
    // the searched text, so a change in how the writer formats JSON would also fail here.
    EXPECT_TRUE(encoded.contains("\"gitObjectID\" : \"ce013625030ba8dba906f756967f9e9ca394464a\""))
        << encoded.toStdString();

    // The changes are made on the JSON object because a Manifest cannot hold a missing list or a
    // number stored as text.
    struct DecodeCase {
        const char* name;
        std::function<void(QJsonObject&)> change;
    };
    // Nothing is converted or guessed: a schema of "1" in quotes is not the number 1, and a status
    // must match in case as well.
    const DecodeCase cases[] = {
        {"missing packs", [](QJsonObject& o) { o.remove(u"packs"_qs); }},
        {"schema as text", [](QJsonObject& o) { o[u"schemaVersion"_qs] = u"1"_qs; }},
        {"unknown status", [](QJsonObject& o) { o[u"status"_qs] = u"Released"_qs; }},
        {"byte count as text",
         [](QJsonObject& o) {
             // toArray() and toObject() return copies, so a change deep inside does not reach the
             // original. Each level is taken out, changed, and then stored back from the inside
             // out: file, files, pack, packs.
             QJsonArray packs = o[u"packs"_qs].toArray();
             QJsonObject pack = packs[0].toObject();
             QJsonArray files = pack[u"files"_qs].toArray();
             QJsonObject file = files[0].toObject();
             file[u"byteCount"_qs] = u"12"_qs;
             files[0] = file;
             pack[u"files"_qs] = files;
             packs[0] = pack;
             o[u"packs"_qs] = packs;
         }},
    };
    for (const DecodeCase& c : cases) {
        QJsonObject object = manifest.toJson();
        c.change(object);
        // JsonError and not ValidationError is expected, as the fault has to be found while
        // decoding, before the manifest's rules are applied.
        EXPECT_THROW(RMD::Manifest::fromJson(object), json::JsonError) << c.name;
    }

    QJsonObject extra = manifest.toJson();
    extra[u"unknownKey"_qs] = 5;
    // The list is replaced by one containing just the first pack, so the null below is in the only
    // pack that gets decoded.
    extra[u"packs"_qs] = QJsonArray{[&] {
        QJsonObject pack = manifest.packs[0].toJson();
        // The key is present with a null value, which is a different input from leaving the key
        // out; both have to read as no note.
        pack[u"legalReviewNote"_qs] = QJsonValue::Null;
        return pack;
    }()};
    EXPECT_NO_THROW(RMD::Manifest::fromJson(extra)) << "unknown keys are ignored and null optionals read as absent";
}
