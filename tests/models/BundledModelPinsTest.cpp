// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestPaths.h"

#include "models/ArtifactIntegrity.h"
#include "models/RegionalModelDistribution.h"
#include "models/adaptive/AdaptiveModelSpec.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace qm {
namespace {

using RMD = RegionalModelDistribution;

// The published model files this build may fetch, each as its publishers list
// it: repository, revision, file, size in bytes and SHA-256. The bundled
// manifest and pin files must hold exactly these rows, so a digest or size
// changed in the resources fails here.
struct PublishedFile {
    const char* repository;
    const char* revision;
    const char* file;
    qint64 bytes;
    const char* sha256;
};

constexpr const char* whisperRepository = "ggerganov/whisper.cpp";
constexpr const char* whisperRevision = "5359861c739e955e79d9a303bcbc70fb988958b1";
constexpr const char* gigaAMRepository = "istupakov/gigaam-v3-onnx";
constexpr const char* gigaAMRevision = "322c3b29492673eb7d0b434bfa9dfb8653e34d02";

const PublishedFile published[] = {
    {whisperRepository, whisperRevision, "ggml-small-q5_1.bin", 190085487,
     "ae85e4a935d7a567bd102fe55afc16bb595bdb618e11b2fc7591bc08120411bb"},
    {whisperRepository, whisperRevision, "ggml-large-v3-turbo-q5_0.bin", 574041195,
     "394221709cd5ad1f40c46e6031ca61bce88931e6e088c188294c6d5a55ffa7e2"},
    {"ggml-org/whisper-vad", "9ffd54a1e1ee413ddf265af9913beaf518d1639b", "ggml-silero-v5.1.2.bin", 885098,
     "29940d98d42b91fbd05ce489f3ecf7c72f0a42f027e4875919a28fb4c04ea2cf"},
    {"istupakov/parakeet-tdt-0.6b-v3-onnx", "8f23f0c03c8761650bdb5b40aaf3e40d2c15f1ce", "encoder-model.int8.onnx",
     652183999, "6139d2fa7e1b086097b277c7149725edbab89cc7c7ae64b23c741be4055aff09"},
    {"istupakov/parakeet-tdt-0.6b-v3-onnx", "8f23f0c03c8761650bdb5b40aaf3e40d2c15f1ce",
     "decoder_joint-model.int8.onnx", 18202004, "eea7483ee3d1a30375daedc8ed83e3960c91b098812127a0d99d1c8977667a70"},
    {"istupakov/parakeet-tdt-0.6b-v3-onnx", "8f23f0c03c8761650bdb5b40aaf3e40d2c15f1ce", "nemo128.onnx", 139764,
     "a9fde1486ebfcc08f328d75ad4610c67835fea58c73ba57e3209a6f6cf019e9f"},
    {"istupakov/parakeet-tdt-0.6b-v3-onnx", "8f23f0c03c8761650bdb5b40aaf3e40d2c15f1ce", "vocab.txt", 93939,
     "d58544679ea4bc6ac563d1f545eb7d474bd6cfa467f0a6e2c1dc1c7d37e3c35d"},
    {"istupakov/parakeet-tdt-0.6b-v2-onnx", "0bbb45a3365852604aef28b538a8f066f4ccaa85", "encoder-model.int8.onnx",
     652184014, "3e0581fda6ab843888b51e56d7ee78b6d5bc3237ec113af1f732d1d5286aa155"},
    {"istupakov/parakeet-tdt-0.6b-v2-onnx", "0bbb45a3365852604aef28b538a8f066f4ccaa85",
     "decoder_joint-model.int8.onnx", 8998286, "a449f49acd68979d418651dd2dcb737cc0f1bf0225e009e29ee326354edbf7d3"},
    {"istupakov/parakeet-tdt-0.6b-v2-onnx", "0bbb45a3365852604aef28b538a8f066f4ccaa85", "nemo128.onnx", 139764,
     "a9fde1486ebfcc08f328d75ad4610c67835fea58c73ba57e3209a6f6cf019e9f"},
    {"istupakov/parakeet-tdt-0.6b-v2-onnx", "0bbb45a3365852604aef28b538a8f066f4ccaa85", "vocab.txt", 9384,
     "ec182b70dd42113aff6c5372c75cac58c952443eb22322f57bbd7f53977d497d"},
    {gigaAMRepository, gigaAMRevision, "v3_e2e_ctc.int8.onnx", 224893347,
     "2e3fcb7a7b66030336fd10c2fcfb033bd1dc7e1bf238fe5cfd83b1d0cfc9d28e"},
    {gigaAMRepository, gigaAMRevision, "v3_e2e_ctc_vocab.txt", 2007,
     "142de7570b3de5b3035ce111a89c228e80e6085273731d944093ddf24fa539cd"},
};

using FileKey = std::tuple<QString, QString, QString>; // repository, revision, file
using FileFacts = std::pair<qint64, QString>;          // bytes, digest

std::map<FileKey, FileFacts> publishedTable()
{
    std::map<FileKey, FileFacts> table;
    for (const PublishedFile& row : published)
        table[{QString::fromLatin1(row.repository), QString::fromLatin1(row.revision), QString::fromLatin1(row.file)}] =
            {row.bytes, QString::fromLatin1(row.sha256)};
    return table;
}

QByteArray resource(const char* name)
{
    QFile file(test::sourceDirectory() + u"/resources/"_qs + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << name;
    return file.readAll();
}

QJsonObject resourceObject(const char* name)
{
    return QJsonDocument::fromJson(resource(name)).object();
}

RMD::Manifest bundledManifest()
{
    return RMD::Manifest::decode(resource("regional-model-manifest.json"));
}

bool isCommit(const QString& revision)
{
    return revision.size() == 40 && !containsNonHexDigit(revision);
}

TEST(BundledModelPins, TheManifestHoldsExactlyThePublishedFiles)
{
    const RMD::Manifest manifest = bundledManifest();
    EXPECT_NO_THROW(manifest.validate());
    EXPECT_EQ(manifest.status, RMD::ManifestStatus::released);

    std::map<FileKey, FileFacts> listed;
    for (const RMD::Pack& pack : manifest.packs) {
        const std::string id = pack.id.toStdString();
        EXPECT_TRUE(isCommit(pack.revision)) << id;
        // No mirror serves these files: each comes from its publisher's hub.
        EXPECT_EQ(pack.redistributionStatus, RMD::RedistributionStatus::upstreamOnly) << id;
        EXPECT_TRUE(pack.allowsUpstreamFallback) << id;
        for (const RMD::FileArtifact& file : pack.files) {
            const std::string where = id + " " + file.relativePath.toStdString();
            EXPECT_TRUE(isLowerHexDigest(file.sha256)) << where;
            EXPECT_GT(file.byteCount, 0) << where;
            const bool fresh = listed.insert({{pack.repository, pack.revision, file.relativePath},
                                              {file.byteCount, file.sha256}}).second;
            EXPECT_TRUE(fresh) << where << " is listed twice";
        }
    }
    EXPECT_EQ(listed, publishedTable());
}

TEST(BundledModelPins, ThePinFilesNameThePublishedSources)
{
    const QJsonObject whisper = resourceObject("whisper-model-pins.json");
    EXPECT_EQ(whisper.value(u"repository").toString(), QLatin1String(whisperRepository));
    EXPECT_EQ(whisper.value(u"revision").toString(), QLatin1String(whisperRevision));

    const QJsonObject gigaAM = resourceObject("gigaam-model-pins.json");
    const QJsonObject russian = gigaAM.value(u"russian").toObject();
    EXPECT_EQ(russian.value(u"repository").toString(), QLatin1String(gigaAMRepository));
    const auto table = publishedTable();
    std::map<FileKey, FileFacts> pinned;
    const QJsonObject digests = russian.value(u"sha256").toObject();
    for (auto it = digests.begin(); it != digests.end(); ++it) {
        const FileKey key{QLatin1String(gigaAMRepository), QLatin1String(gigaAMRevision), it.key()};
        const auto row = table.find(key);
        ASSERT_NE(row, table.end()) << it.key().toStdString() << " is not a published file";
        pinned[key] = {row->second.first, it.value().toString()};
        EXPECT_EQ(it.value().toString(), row->second.second) << it.key().toStdString();
    }
    EXPECT_EQ(pinned.size(), 2u);

    // The multilingual models have no published pins: they stay empty, and so
    // never fetch and never verify.
    const QJsonObject multilingual = gigaAM.value(u"multilingual").toObject();
    EXPECT_TRUE(multilingual.value(u"repository").toString().isEmpty());
    for (const QJsonValue digest : multilingual.value(u"sha256").toObject())
        EXPECT_TRUE(digest.toString().isEmpty());
}

// The setup quotes a record's download size and fetches its pack by the
// record's repository and revision: both must be the pack's.
TEST(BundledModelPins, EachSpeechRecordPointsAtItsPack)
{
    const RMD::Manifest manifest = bundledManifest();
    const struct {
        AdaptiveModelID id;
        const char* packFile;
    } cases[] = {
        {AdaptiveModelID::whisperSmall216MB, "ggml-small-q5_1.bin"},
        {AdaptiveModelID::whisperLargeV3Turbo632MB, "ggml-large-v3-turbo-q5_0.bin"},
        {AdaptiveModelID::gigaAMV3, "v3_e2e_ctc.int8.onnx"},
    };
    for (const auto& c : cases) {
        const AdaptiveModelSpec& record = AdaptiveModelSpec::spec(c.id);
        const RMD::Pack* found = nullptr;
        for (const RMD::Pack& pack : manifest.packs) {
            if (pack.relativePathSet().contains(QString::fromLatin1(c.packFile)))
                found = &pack;
        }
        ASSERT_NE(found, nullptr) << c.packFile;
        EXPECT_EQ(record.repository, found->repository) << c.packFile;
        EXPECT_EQ(record.revision, found->revision) << c.packFile;
        qint64 bytes = 0;
        for (const RMD::FileArtifact& file : found->files)
            bytes += file.byteCount;
        EXPECT_EQ(record.downloadBytes, bytes) << c.packFile;
    }
    EXPECT_TRUE(AdaptiveModelSpec::pinnedSpec(u"openai_whisper-small_216MB"_qs).has_value());
}

} // namespace
} // namespace qm
