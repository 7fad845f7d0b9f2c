// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/LlmPackFiles.h"

#include "base/Json.h"
#include "models/ModelTestSupport.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDownloader.h"

#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm {
namespace {

using RMD = RegionalModelDistribution;

const QByteArray modelBytes = QByteArray("GGUF") + QByteArray(2044, 'w');

// A released manifest listing one language-model pack of one file, a models
// root of its own, and the pack files over them; nothing is ever downloaded.
struct PackFilesSetup {
    QString folder = test::freshFolder(u"llm-pack-files"_qs);
    std::optional<QString> manifestURL = folder + u"/regional-model-manifest.json"_qs;
    std::shared_ptr<RegionalModelDownloader> downloader = std::make_shared<RegionalModelDownloader>(configuration());
    RegionalModelCatalog catalog{downloader, [this] { return manifestURL; }};
    RegionalInstallFlights installer{*downloader, [](const RegionalInstallFlights::InstallRequest&,
                                                     const RegionalInstallFlights::ProgressHandler&,
                                                     std::stop_token) -> QString {
                                         throw std::runtime_error("nothing is downloaded here");
                                     }};
    LlmPackFiles files{catalog, installer};
    RMD::Pack pack = languageModelPack();
    LanguageModelPack row{u"tiny"_qs, u"Tiny"_qs, pack.repository, pack.revision, u"tiny.gguf"_qs,
                          quint64(modelBytes.size()), test::sha256Hex(modelBytes), 0};

    PackFilesSetup()
    {
        RMD::Manifest manifest = test::validManifest(RMD::ManifestStatus::released);
        manifest.packs = {pack};
        test::writeFile(*manifestURL, json::write(manifest.toJson()));
    }
    RegionalModelDownloader::Configuration configuration() const
    {
        RegionalModelDownloader::Configuration c;
        c.rootURL = folder + u"/models"_qs;
        c.localReuseRoots = QStringList{};
        return c;
    }
    static RMD::Pack languageModelPack()
    {
        RMD::Pack pack = test::validPack(u"tiny-gguf"_qs);
        pack.files = {{u"tiny.gguf"_qs, test::sha256Hex(modelBytes), modelBytes.size(), std::nullopt, std::nullopt}};
        return pack;
    }
    QString placedFile() const { return downloader->installDirectory(pack) + u"/tiny.gguf"_qs; }
};

// A file copied into the models root without an install receipt reaches the
// loader only when it is the pinned file, byte for byte.
TEST(LlmPackFilesTest, AFileWithoutAReceiptCountsOnlyWhenItPassesTheFullCheck)
{
    QByteArray altered = modelBytes;
    altered[100] = 'x';
    struct Case {
        const char* name;
        std::optional<QByteArray> placed;
        bool found;
    };
    const Case cases[] = {
        {"nothing placed", std::nullopt, false},
        {"the pinned file", modelBytes, true},
        {"one byte changed", altered, false},
        {"cut short", modelBytes.left(1024), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackFilesSetup setup;
        if (c.placed)
            test::writeFile(setup.placedFile(), *c.placed);
        const std::optional<QString> file = setup.files.installedFile(setup.row);
        EXPECT_EQ(file.has_value(), c.found);
        if (c.found && file) {
            EXPECT_EQ(test::readFile(*file), modelBytes);
        }
    }
}

// The engine loads a file a model-hub cache holds at the pinned revision only
// when it is the pinned file, byte for byte; a partial download that the
// installation check accepts is not loaded.
TEST(LlmPackFilesTest, AHubSnapshotReachesTheLoaderOnlyWhenItPassesTheFullCheck)
{
    QByteArray altered = modelBytes;
    altered[7] = 'x';
    struct Case {
        const char* name;
        QByteArray placed;
        bool found;
    };
    const Case cases[] = {
        {"the pinned file", modelBytes, true},
        {"one byte changed", altered, false},
        {"nine tenths", modelBytes.left(modelBytes.size() / 10 * 9), false},
    };
    const LanguageModelPack row{u"tiny"_qs, u"Tiny"_qs, u"owner/tiny"_qs, QString(40, u'a'), u"tiny.gguf"_qs,
                                quint64(modelBytes.size()), test::sha256Hex(modelBytes), 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = test::freshFolder(u"hub"_qs);
        test::writeFile(root + u"/models--owner--tiny/snapshots/"_qs + row.revision + u"/tiny.gguf"_qs, c.placed);
        const std::optional<QString> file = LlmPackFiles::verifiedHubSnapshotFile(row, {root + u"/empty"_qs, root});
        EXPECT_EQ(file.has_value(), c.found);
        if (c.found && file)
            EXPECT_EQ(test::readFile(*file), modelBytes);
    }
}

} // namespace
} // namespace qm
