// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestPaths.h"
#include "models/ModelTestSupport.h"
#include "models/RegionalModelCatalog.h"
#include "models/UnpinnedArtifactError.h"

#include "base/Json.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using Catalog = RegionalModelCatalog;
using CatalogError = Catalog::CatalogError;
using RMD = RegionalModelDistribution;
using Status = RMD::ManifestStatus;

namespace {

// Lookups below ask for this pair, the revision being 40 lower-case hex digits. packWith() sets
// neither field, so validPack() has to carry the same two values or the expected packs would not
// be found.
const QString repository = u"owner/model"_qs;
const QString revision = u"0123456789abcdef0123456789abcdef01234567"_qs;

// Nothing is validated here, so a test can put a manifest on disk that loading must refuse. The
// old file is removed first, so a link left at that path is replaced instead of being written
// through.
QString writeManifest(const QString& folder, const RMD::Manifest& manifest)
{
    const QString path = folder + u"/regional-model-manifest.json"_qs;
    QFile::remove(path);
    writeFile(path, json::write(manifest.toJson()));
    return path;
}

// Members are initialised in declaration order: the path is built from folder, and catalog comes
// last because it takes the finished downloader. The callback given to catalog holds this, so a
// setup has to stay at the address where it was built.
struct CatalogSetup {
    QString folder;
    QString manifestPath;
    // The catalog gets this through a callback and not as a value, so a test can change or reset
    // it after construction. An empty value stands for having no manifest location at all.
    std::optional<QString> manifestURL;
    std::shared_ptr<RegionalModelDownloader> downloader;
    Catalog catalog;

    explicit CatalogSetup(const QString& name)
        : folder(freshFolder(name))
        , manifestPath(folder + u"/regional-model-manifest.json"_qs)
        , manifestURL(manifestPath)
        , downloader(std::make_shared<RegionalModelDownloader>(configuration(folder)))
        , catalog(downloader, [this] { return manifestURL; })
    {
    }
    static RegionalModelDownloader::Configuration configuration(const QString& folder)
    {
        RegionalModelDownloader::Configuration c;
        // SynchronousLookupsOfInstalledTrees passes the same folder as its root, so the static
        // lookups search where this downloader installs.
        c.rootURL = folder + u"/models"_qs;
        // The explicit empty list names no folder outside the test's own from which files could be
        // reused.
        c.localReuseRoots = QStringList{};
        return c;
    }
    void write(const RMD::Manifest& manifest) { writeManifest(folder, manifest); }
};

// Gives each path a 64-letter digest and a size of 10 bytes, with the optional fields left empty.
// No files are written for these packs, so they suit lookups that are settled by the manifest
// alone.
RMD::Pack packWith(const QString& id, const QStringList& paths, RMD::RedistributionStatus status = RMD::RedistributionStatus::approved)
{
    RMD::Pack pack = validPack(id);
    pack.redistributionStatus = status;
    pack.files.clear();
    for (const QString& path : paths)
        pack.files.push_back({path, QString(64, u'a'), 10, std::nullopt, std::nullopt});
    return pack;
}

// The status shapes the base manifest, then its packs are replaced as a whole. A contradictory
// list comes to light only when the catalog loads the file.
RMD::Manifest manifestWith(Status status, std::vector<RMD::Pack> packs)
{
    RMD::Manifest manifest = validManifest(status);
    manifest.packs = std::move(packs);
    return manifest;
}

// Reduces the result to an id that EXPECT_EQ can compare, with nullopt when no pack is released. A
// CatalogError is not caught, so an incomplete pack or an ambiguous snapshot still reaches the
// test as an exception.
std::optional<QString> releasedID(const Catalog& catalog, const QSet<QString>& required, bool upstreamOnly = false)
{
    const auto found = catalog.releasedPack(repository, revision, required, upstreamOnly);
    return found ? std::optional<QString>(found->pack.id) : std::nullopt;
}

} // namespace

TEST(RegionalModelCatalog, LoadsOnlyASafeManifestOfBoundedSize)
{
    CatalogSetup s(u"load"_qs);
    s.manifestURL.reset();
    EXPECT_EQ(s.catalog.loadManifest(), std::nullopt);
    EXPECT_EQ(releasedID(s.catalog, {}), std::nullopt);
    // Without a manifest the policy is a definite false, which differs from the nullopt that
    // several cases of the DistributionPolicy test expect.
    EXPECT_EQ(s.catalog.distributionPolicy(repository, revision), std::optional<bool>(false));

    s.manifestURL = s.manifestPath;
    const QByteArray valid = json::write(validManifest().toJson());
    // Returns nullopt both when loading succeeds and when it throws another type, so comparing the
    // result with a particular CatalogError fails in either case.
    const auto catalogError = [&]() -> std::optional<CatalogError> {
        try {
            s.catalog.loadManifest();
        } catch (const CatalogError& error) {
            return error;
        } catch (...) {
        }
        return std::nullopt;
    };

    // JSON allows trailing white space, so the padding changes the size but not the content. The
    // file comes to valid.size() + (16,777,216 - valid.size()), which is exactly the limit.
    writeFile(s.manifestPath, valid + QByteArray(Catalog::maximumManifestSize - valid.size(), ' '));
    EXPECT_NO_THROW(s.catalog.loadManifest()) << "exactly 16 MiB is read";
    // One more space makes 16,777,217 bytes. The limit is therefore inclusive, and the error
    // carries the size that was found.
    writeFile(s.manifestPath, valid + QByteArray(Catalog::maximumManifestSize - valid.size() + 1, ' '));
    EXPECT_EQ(catalogError(), CatalogError::manifestTooLarge(16'777'217));
    EXPECT_EQ(CatalogError::manifestTooLarge(16'777'217).message(),
              u"Regional model manifest is unexpectedly large (16777217 bytes)."_qs);
    // An empty file is refused by size too, with 0 in the error. If it got as far as the JSON
    // parser, the error would be of another type and catalogError() would return nullopt.
    writeFile(s.manifestPath, {});
    EXPECT_EQ(catalogError(), CatalogError::manifestTooLarge(0));

    // The path must be free first, since QFile::link() does not replace an existing file. The
    // target is a valid manifest, so the refusal can come only from the path being a link.
    QFile::remove(s.manifestPath);
    writeFile(s.folder + u"/real.json"_qs, valid);
    QFile::link(s.folder + u"/real.json"_qs, s.manifestPath);
    EXPECT_THROW(s.catalog.loadManifest(), RegionalModelDownloader::DownloadError);

    QFile::remove(s.manifestPath);
    RMD::Manifest invalid = validManifest();
    // This manifest still decodes, as its fields have the right types, and is then refused by
    // validation. The next file lacks required keys and fails earlier, while decoding, hence the
    // two exception types.
    invalid.schemaVersion = 3;
    s.write(invalid);
    EXPECT_THROW(s.catalog.loadManifest(), RMD::ValidationError);
    writeFile(s.manifestPath, "{\"schemaVersion\": 1}");
    EXPECT_THROW(s.catalog.loadManifest(), json::JsonError);
}

TEST(RegionalModelCatalog, ReleasedPackPicksTheOneHolderOrNamesWhatIsMissing)
{
    CatalogSetup s(u"released"_qs);
    const QStringList full{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};
    // Four files are required: the first pack lacks b, c and d, the second lacks only d. The error
    // is to name the pack closest to complete, not the one listed first.
    s.write(manifestWith(Status::released,
                         {packWith(u"lacks-three"_qs, {u"a"_qs}), packWith(u"lacks-one"_qs, {u"a"_qs, u"b"_qs, u"c"_qs})}));
    try {
        s.catalog.releasedPack(repository, revision, {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}, false);
        FAIL() << "an incomplete pack was returned";
    } catch (const CatalogError& error) {
        EXPECT_EQ(error, CatalogError::incompletePack(u"lacks-one"_qs, {u"d"_qs}));
    }

    // Both packs lack both files, so it is a tie and the first listed is named. The required names
    // form a QSet, which has no fixed order, so the message can read "c, d" reliably only if they
    // are sorted.
    s.write(manifestWith(Status::released, {packWith(u"first-pack"_qs, {u"x"_qs, u"y"_qs}), packWith(u"second-pack"_qs, {u"z"_qs, u"w"_qs})}));
    try {
        s.catalog.releasedPack(repository, revision, {u"d"_qs, u"c"_qs}, false);
        FAIL() << "an incomplete pack was returned";
    } catch (const CatalogError& error) {
        EXPECT_EQ(error.message(), u"Regional model pack first-pack is missing required files: c, d"_qs);
    }

    // Both packs cover the request for the same snapshot. That is an error and not a silent choice
    // of the first, so a caller cannot end up with a pack that depends on listing order.
    s.write(manifestWith(Status::released, {packWith(u"pack-a"_qs, full), packWith(u"pack-b"_qs, full)}));
    try {
        s.catalog.releasedPack(repository, revision, {u"a"_qs}, false);
        FAIL() << "an ambiguous snapshot was resolved";
    } catch (const CatalogError& error) {
        EXPECT_EQ(error.message(), u"Regional model manifest contains multiple packs for owner/model@"_qs + revision + u'.');
    }
    // Two packs for one snapshot are fine as long as the required files tell them apart: here d is
    // held by pack-a alone.
    s.write(manifestWith(Status::released, {packWith(u"pack-a"_qs, full), packWith(u"pack-b"_qs, {u"a"_qs})}));
    EXPECT_EQ(releasedID(s.catalog, {u"d"_qs}), std::optional<QString>(u"pack-a"_qs));

    RMD::Pack upstream = packWith(u"upstream-pack"_qs, full, RMD::RedistributionStatus::upstreamOnly);
    upstream.allowsUpstreamFallback = true;
    s.write(manifestWith(Status::released, {upstream}));
    // The last argument decides whether an upstream-only pack may be returned. Without it the pack
    // is passed over quietly, with no incompletePack error.
    EXPECT_EQ(releasedID(s.catalog, {u"a"_qs}, false), std::nullopt);
    EXPECT_EQ(releasedID(s.catalog, {u"a"_qs}, true), std::optional<QString>(u"upstream-pack"_qs));

    s.write(manifestWith(Status::preparing, {packWith(u"pack-a"_qs, full)}));
    EXPECT_EQ(releasedID(s.catalog, {u"a"_qs}), std::nullopt) << "only a released manifest releases packs";
}

TEST(RegionalModelCatalog, DistributionPolicy)
{
    CatalogSetup s(u"policy"_qs);
    const QStringList files{u"a"_qs};
    RMD::Pack pending = packWith(u"pending-pack"_qs, files, RMD::RedistributionStatus::pendingReview);
    // Validation refuses a pending pack whose note is blank, so the note is needed for the
    // manifest to load.
    pending.legalReviewNote = u"in review"_qs;
    pending.licenses.clear();
    RMD::Pack upstream = packWith(u"upstream-pack"_qs, files, RMD::RedistributionStatus::upstreamOnly);
    upstream.allowsUpstreamFallback = true;
    // Used with a preparing manifest below, because a released one is refused when an
    // upstream-only pack has no fallback.
    RMD::Pack noFallback = upstream;
    noFallback.id = u"no-fallback"_qs;
    noFallback.allowsUpstreamFallback = false;
    RMD::Pack elsewhere = packWith(u"elsewhere"_qs, files);
    elsewhere.repository = u"other/repo"_qs;

    struct Case {
        const char* name;
        Status status;
        std::vector<RMD::Pack> packs;
        std::optional<bool> expected;
    };
    // Status and pack are weighed together: the same upstream pack gives true when released and
    // nullopt when withdrawn, while an approved pack gives false when preparing and nullopt when
    // released.
    const Case cases[] = {
        {"preparing with an approved pack", Status::preparing, {packWith(u"pack-a"_qs, files)}, false},
        {"preparing with a pending pack", Status::preparing, {pending}, std::nullopt},
        {"released, snapshot absent", Status::released, {elsewhere}, std::nullopt},
        {"released, upstream-only with fallback", Status::released, {upstream}, true},
        {"released, approved", Status::released, {packWith(u"pack-a"_qs, files)}, std::nullopt},
        {"preparing, upstream-only without fallback", Status::preparing, {noFallback}, false},
        {"withdrawn", Status::withdrawn, {upstream}, std::nullopt},
    };
    for (const Case& c : cases) {
        // One catalog serves the whole loop, so it has to read the rewritten file again; an answer
        // kept from the previous case would show up as a mismatch.
        s.write(manifestWith(c.status, c.packs));
        EXPECT_EQ(s.catalog.distributionPolicy(repository, revision), c.expected) << c.name;
    }
}

TEST(RegionalModelCatalog, SynchronousLookupsOfInstalledTrees)
{
    CatalogSetup s(u"installed"_qs);
    const PackFixture fixture = makePack(u"pack-one"_qs, repository);
    s.write(manifestWith(Status::released, {fixture.pack}));
    const QString root = s.folder + u"/models"_qs;
    const QString tree = s.downloader->installDirectory(fixture.pack);
    const QSet<QString> required{u"config.json"_qs};
    // The static lookups take the manifest location and the root directly and need no catalog
    // object.
    const auto lookup = [&](const QString& rev = revision) {
        return Catalog::installedDirectory(repository, rev, required, s.manifestURL, root);
    };
    const auto verified = [&] { return Catalog::installedVerifiedDirectory(repository, revision, required, s.manifestURL, root); };

    EXPECT_EQ(lookup(), std::nullopt);
    fixture.writeTree(tree);
    EXPECT_EQ(lookup(), std::optional<QString>(tree));
    // The revision is compared exactly, so the same hex digits in capitals name no installed pack.
    EXPECT_EQ(lookup(revision.toUpper()), std::nullopt);
    EXPECT_EQ(verified(), std::nullopt) << "no receipt yet";

    writeFile(tree + u"/onnx/tokens.txt"_qs, "a\nb\nX\n");
    EXPECT_EQ(lookup(), std::optional<QString>(tree)) << "only sizes are checked";
    writeFile(tree + u"/onnx/tokens.txt"_qs, "a\nb\n");
    EXPECT_EQ(lookup(), std::nullopt) << "one byte short";
    fixture.writeTree(tree);

    // The file is moved out and linked back, so size and content seen through the link are
    // unchanged and the link itself is the reason for refusal.
    QFile::rename(tree + u"/config.json"_qs, s.folder + u"/config.json"_qs);
    QFile::link(s.folder + u"/config.json"_qs, tree + u"/config.json"_qs);
    EXPECT_EQ(lookup(), std::nullopt) << "a pack file that is a link";
    // The link has to go before the tree is rewritten, or the write could go through it to the
    // file outside.
    QFile::remove(tree + u"/config.json"_qs);
    fixture.writeTree(tree);

    // This call does more than report: verified() found nothing for this tree before it and finds
    // the tree after it. The order of these two checks therefore matters.
    EXPECT_EQ(s.downloader->existingTreeReadiness(fixture.pack).kind,
              RegionalModelDownloader::ExistingTreeReadiness::Kind::adoptable);
    EXPECT_EQ(verified(), std::optional<QString>(tree));

    const QString moved = s.folder + u"/moved-tree"_qs;
    // The tree keeps its contents and can still be reached by the old path, yet both lookups
    // refuse it, even though it had been verified a moment ago.
    QDir().rename(tree, moved);
    QFile::link(moved, tree);
    EXPECT_EQ(lookup(), std::nullopt) << "the pack directory itself is a link";
    EXPECT_EQ(verified(), std::nullopt);
}

TEST(RegionalModelCatalog, ReleasedPackReadinessAndMirrorAvailability)
{
    CatalogSetup s(u"readiness"_qs);
    const PackFixture fixture = makePack(u"pack-one"_qs, repository);
    s.write(manifestWith(Status::released, {fixture.pack}));
    using Kind = Catalog::ReleasedPackReadiness::Kind;
    const QSet<QString> required{u"config.json"_qs};
    EXPECT_EQ(s.catalog.releasedPackReadiness(repository, revision, required, false).kind, Kind::notInstalled);
    // The two negative answers differ: notInstalled means a released pack exists but its tree does
    // not, unavailable that no pack matches the request.
    EXPECT_EQ(s.catalog.releasedPackReadiness(u"other/repo"_qs, revision, required, false).kind, Kind::unavailable);
    fixture.writeTree(s.downloader->installDirectory(fixture.pack));
    // The result is kept because asking changes the answer: the first call on a fresh tree says
    // adoptable, and the same call below says verified.
    const auto adoptable = s.catalog.releasedPackReadiness(repository, revision, required, false);
    EXPECT_EQ(adoptable.kind, Kind::adoptable);
    ASSERT_TRUE(adoptable.pack.has_value());
    EXPECT_EQ(adoptable.pack->files, fixture.pack.files);
    EXPECT_EQ(s.catalog.releasedPackReadiness(repository, revision, required, false).kind, Kind::verified);

    EXPECT_FALSE(Catalog::manifestOffersMirrors(s.manifestURL)) << "upstream fallback is not a mirror";
    RMD::Pack drive = fixture.pack;
    for (auto& file : drive.files)
        file.googleDrive = RMD::GoogleDriveFile{u"1234567890abc"_qs, std::nullopt};
    RMD::Pack upstream = fixture.pack;
    // Both packs go into one manifest below, where a repeated id would be refused as a duplicate.
    upstream.id = u"upstream-pack"_qs;
    upstream.redistributionStatus = RMD::RedistributionStatus::upstreamOnly;
    s.write(manifestWith(Status::released, {upstream}));
    EXPECT_FALSE(Catalog::manifestOffersMirrors(s.manifestURL));
    // One mirrored pack is enough, wherever it stands in the list.
    s.write(manifestWith(Status::released, {upstream, drive}));
    EXPECT_TRUE(Catalog::manifestOffersMirrors(s.manifestURL));
    s.write(manifestWith(Status::preparing, {drive}));
    EXPECT_FALSE(Catalog::manifestOffersMirrors(s.manifestURL));
    EXPECT_FALSE(Catalog::manifestOffersMirrors(std::nullopt));
}

// A manifest that lists no pack is refused as empty rather than offering a
// placeholder, and an engine looking for its pack then finds none released.
TEST(RegionalModelCatalog, AManifestWithoutPacksReleasesNothing)
{
    CatalogSetup s(u"no-packs"_qs);
    RMD::Manifest empty;
    // Product and timestamp are filled in so that neither of their rules can fail in place of the
    // one for an empty manifest.
    empty.productID = QString::fromLatin1(RMD::productID);
    empty.generatedAt = u"2026-12-16T00:00:00Z"_qs;
    s.write(empty);
    try {
        s.catalog.loadManifest();
        ADD_FAILURE() << "a manifest without packs loaded";
    } catch (const RMD::ValidationError& error) {
        EXPECT_EQ(error, RMD::ValidationError(RMD::ValidationError::Kind::emptyManifest));
        EXPECT_EQ(error.message(), u"Model manifest is empty."_qs);
    }
    // loadManifest() throws for this file, but these three calls turn the refusal into a plain
    // negative answer.
    EXPECT_FALSE(Catalog::manifestOffersMirrors(s.manifestPath));
    EXPECT_FALSE(s.catalog.releasedPackIfAny(u"org/model"_qs, QString(40, u'a'), {}, true).has_value());
    EXPECT_EQ(s.catalog.releasedPackReadiness(u"org/model"_qs, QString(40, u'a'), {}, true).kind,
              Catalog::ReleasedPackReadiness::Kind::unavailable);
}

TEST(RegionalModelCatalog, ErrorMessagesAndTheirTranslatedForms)
{
    using DownloadError = RegionalModelDownloader::DownloadError;
    using VerificationError = ArtifactIntegrity::VerificationError;
    struct Case {
        QString message;
        // The text is built on demand because localizedDescription() depends on a process-wide
        // language setting, which has to be set just before the call.
        std::function<QString(const QString& language)> localized;
        QString expected;
    };
    const auto setLanguage = [](const QString& language) {
        UserDefaults::standard().setString(u"ui.language"_qs, language);
    };
    // The error is copied into the closure, which runs from the vector long after this call has
    // returned. The empty last field means that no exact text is expected.
    const auto download = [&](DownloadError error) {
        return Case{error.message(), [=](const QString& l) { setLanguage(l); return error.localizedDescription(); }, {}};
    };
    std::vector<Case> cases{
        download(DownloadError::noSources(u"pack-one"_qs)),
        download(DownloadError::httpStatus(503)),
        download(DownloadError::responseSizeMismatch(10, 12)),
        download(DownloadError::allSourcesFailed(u"a.bin"_qs, {u"objectStorage: x"_qs, u"upstream: y"_qs})),
        download(DownloadError::promotionFailed(u"why"_qs)),
        download(DownloadError::conflictingManifestDestination()),
    };
    // The index stands for the allSourcesFailed entry, so it has to follow if the list above is
    // reordered. Its two reasons are joined by a vertical bar.
    cases[3].expected = u"All sources failed for a.bin: objectStorage: x | upstream: y"_qs;
    const CatalogError ambiguous = CatalogError::ambiguousSnapshot(u"o/m"_qs, u"abc"_qs);
    cases.push_back({ambiguous.message(), [=](const QString& l) { setLanguage(l); return ambiguous.localizedDescription(); },
                     u"Regional model manifest contains multiple packs for o/m@abc."_qs});
    const VerificationError size = VerificationError::byteCountMismatch(100, 101);
    cases.push_back({size.message(), [=](const QString& l) { setLanguage(l); return size.localizedDescription(); }, {}});
    const UnpinnedArtifactError unpinned(u"onnx/vocoder.onnx"_qs);
    cases.push_back({unpinned.message(), [=](const QString& l) { setLanguage(l); return unpinned.localizedDescription(); },
                     u"This build has no SHA-256 digest for onnx/vocoder.onnx, so it cannot be downloaded or verified."_qs});

    for (const Case& c : cases) {
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(c.message, c.expected);
        }
        // The language is set again for each rendering, since the previous iteration leaves it at
        // Russian.
        EXPECT_EQ(c.localized(u"en"_qs), c.message) << "the English rendering is the message itself";
        const QString russian = c.localized(u"ru"_qs);
        // A missing translation that fell back to English would equal the message and fail here.
        EXPECT_NE(russian, c.message) << c.message.toStdString();
        EXPECT_FALSE(russian.contains(u"%@"_qs)) << "every placeholder is filled";
    }
}
