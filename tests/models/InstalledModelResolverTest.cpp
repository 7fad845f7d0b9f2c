#include "models/ArtifactIntegrity.h"
#include "models/InstalledModelResolver.h"
#include "models/ModelTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using Resolver = InstalledModelResolver;
using Source = Resolver::Source;

namespace {

// A pinned set of two small files, written into `folder` when asked.
struct LegacySet {
    SupplyChainManifest::ArtifactSet artifacts;
    QMap<QString, QByteArray> contents{{u"model.onnx"_qs, QByteArray(5000, 'm')}, {u"vocab.txt"_qs, "a b c"}};

    LegacySet()
    {
        for (auto it = contents.begin(); it != contents.end(); ++it)
            artifacts.insert(u"remote/"_qs + it.key(),
                             {u"remote/"_qs + it.key(), it.key(), sha256Hex(it.value()), it.value().size()});
    }
    void write(const QString& folder) const
    {
        for (auto it = contents.begin(); it != contents.end(); ++it)
            writeFile(folder + u'/' + it.key(), it.value());
    }
};

Resolver::PinnedArtifactRequest requestFor(const LegacySet& set, std::optional<QString> legacy)
{
    return {u"owner/model"_qs, u"0123456789abcdef0123456789abcdef01234567"_qs, set.artifacts, std::move(legacy)};
}

} // namespace

TEST(InstalledModelResolver, PrefersTheRegionalPackThenAVerifiedLegacyFolder)
{
    const LegacySet set;
    const QString legacy = freshFolder(u"legacy"_qs);
    set.write(legacy);
    QSet<QString> askedFor;
    std::optional<QString> regional = freshFolder(u"regional"_qs) + u"/./tree"_qs;
    const Resolver resolver([&](const QString&, const QString&, const QSet<QString>& required) {
        askedFor = required;
        return regional;
    });

    EXPECT_EQ(resolver.resolve(requestFor(set, legacy)),
              (Resolver::Installation{QDir::cleanPath(*regional), Source::regional}));
    EXPECT_EQ(askedFor, (QSet<QString>{u"remote/model.onnx"_qs, u"remote/vocab.txt"_qs}));

    regional.reset();
    EXPECT_EQ(resolver.resolve(requestFor(set, std::nullopt)), std::nullopt);
    EXPECT_EQ(resolver.resolve(requestFor(set, legacy + u"/."_qs)), (Resolver::Installation{legacy, Source::legacy}))
        << "the legacy folder comes back cleaned";
    EXPECT_EQ(Resolver::rawValue(Source::legacy), u"legacy"_qs);
}

TEST(InstalledModelResolver, LegacyFolderCountsOnlyWhenEveryFileVerifies)
{
    const LegacySet set;
    const Resolver resolver([](const QString&, const QString&, const QSet<QString>&) { return std::nullopt; });
    struct Case {
        const char* name;
        std::function<void(const QString&)> spoil;
        bool counts;
    };
    const Case cases[] = {
        {"complete", [](const QString&) {}, true},
        {"one byte changed in the largest file",
         [](const QString& f) { writeFile(f + u"/model.onnx"_qs, QByteArray(4999, 'm') + 'x'); }, false},
        {"one file missing", [](const QString& f) { QFile::remove(f + u"/vocab.txt"_qs); }, false},
        {"one file a link to a correct copy",
         [](const QString& f) {
             QFile::rename(f + u"/vocab.txt"_qs, f + u"/../vocab-copy.txt"_qs);
             QFile::link(f + u"/../vocab-copy.txt"_qs, f + u"/vocab.txt"_qs);
         },
         false},
    };
    for (const Case& c : cases) {
        const QString folder = freshFolder(u"legacy-case/folder"_qs);
        set.write(folder);
        c.spoil(folder);
        EXPECT_EQ(resolver.resolve(requestFor(set, folder)).has_value(), c.counts) << c.name;
    }

    // A legacy folder reached through a linked parent is accepted when its files are right.
    const QString real = freshFolder(u"legacy-real"_qs);
    set.write(real);
    const QString alias = freshFolder(u"legacy-alias"_qs) + u"/via"_qs;
    QFile::link(real, alias);
    EXPECT_EQ(resolver.resolve(requestFor(set, alias)), (Resolver::Installation{alias, Source::legacy}));
}

TEST(SupplyChainManifest, SetsAndPins)
{
    const auto& compact = SupplyChainManifest::gigaAMMultilingualCompactArtifacts();
    const auto& maximum = SupplyChainManifest::gigaAMMultilingualMaximumArtifacts();
    EXPECT_EQ(compact.size(), 6);
    EXPECT_EQ(maximum.size(), 7);
    for (const QString& common : {u"LICENSE"_qs, u"README.md"_qs, u"SHA256SUMS"_qs}) {
        EXPECT_TRUE(compact.contains(common));
        EXPECT_TRUE(maximum.contains(common));
    }
    EXPECT_EQ(SupplyChainManifest::supertonicArtifacts().value(u"voice_styles/F1.json"_qs).localFileName, u"F1.json"_qs);
    EXPECT_EQ(SupplyChainManifest::totalBytes(SupplyChainManifest::gigaAMV3Artifacts()), 885'952'086);
    for (const auto* set : {&SupplyChainManifest::gigaAMV3Artifacts(), &compact, &maximum, &SupplyChainManifest::supertonicArtifacts()}) {
        for (const auto& artifact : *set)
            EXPECT_TRUE(isLowerHexDigest(artifact.sha256)) << artifact.remotePath.toStdString();
    }
    EXPECT_TRUE(isLowerHexDigest(SupplyChainManifest::ytDlpSHA256));
    EXPECT_TRUE(SupplyChainManifest::ytDlpReleaseURL.endsWith(u"/yt-dlp/yt-dlp/releases/download/2026.08.19/yt-dlp_macos"_qs));
}
