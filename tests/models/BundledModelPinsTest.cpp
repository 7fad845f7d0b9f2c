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
    // A full commit hash rather than a branch or tag name, so the content behind a row cannot
    // move.
    const char* revision;
    // The path inside the repository, folders included, as in "onnx/model.onnx". It is compared as
    // a whole with the manifest's relative path.
    const char* file;
    // Needs 64 bits: the largest row, 2740937888 bytes, is beyond the 2147483647 that a signed
    // 32-bit number can hold.
    qint64 bytes;
    // Usually 64 hex digits, but two rows, a vocab.txt and a config.json, hold a 40-digit git
    // object id here instead.
    const char* sha256;
};

// The names below are shared by the table rows and the pin file checks, so both compare against
// the same text. A move to a new revision has to change the constant, the rows' sizes and digests,
// and the resources together.
constexpr const char* whisperRepository = "ggerganov/whisper.cpp";
constexpr const char* whisperRevision = "5359861c739e955e79d9a303bcbc70fb988958b1";
constexpr const char* gigaAMRepository = "istupakov/gigaam-v3-onnx";
constexpr const char* gigaAMRevision = "322c3b29492673eb7d0b434bfa9dfb8653e34d02";
constexpr const char* voiceRepository = "Supertone/supertonic-3";
constexpr const char* voiceRevision = "3cadd1ee6394adea1bd021217a0e650ede09a323";

// The order of the rows does not matter, since they go into a sorted map. File names repeat across
// repositories, as "vocab.txt" and "nemo128.onnx" do, so a row is identified only by repository,
// revision and file together.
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
    {"onnx-community/pyannote-segmentation-3.0", "733a93b6473d019a773298e08cefa686894b1854", "onnx/model.onnx",
     5986908, "057ee564753071c0b09b5b611648b50ac188d50846bff5f01e9f7bbf1591ea25"},
    {"Wespeaker/wespeaker-voxceleb-resnet34", "ff1ac5bca8ef11e90662b879aa923979e0bd277b", "voxceleb_resnet34.onnx",
     26534127, "9fea6516d7ad6bf0a76c7689f5a49b65d330fad6dde96c91bb4435ffbfe056a1"},
    {voiceRepository, voiceRevision, "onnx/duration_predictor.onnx", 3700147,
     "c3eb91414d5ff8a7a239b7fe9e34e7e2bf8a8140d8375ffb14718b1c639325db"},
    {voiceRepository, voiceRevision, "onnx/text_encoder.onnx", 36416150,
     "c7befd5ea8c3119769e8a6c1486c4edc6a3bc8365c67621c881bbb774b9902ff"},
    {voiceRepository, voiceRevision, "onnx/vector_estimator.onnx", 256534781,
     "883ac868ea0275ef0e991524dc64f16b3c0376efd7c320af6b53f5b780d7c61c"},
    {voiceRepository, voiceRevision, "onnx/vocoder.onnx", 101424195,
     "085de76dd8e8d5836d6ca66826601f615939218f90e519f70ee8a36ed2a4c4ba"},
    {voiceRepository, voiceRevision, "onnx/tts.json", 8253,
     "42078d3aef1cd43ab43021f3c54f47d2d75ceb4e75f627f118890128b06a0d09"},
    {voiceRepository, voiceRevision, "onnx/unicode_indexer.json", 277676,
     "9bf7346e43883a81f8645c81224f786d43c5b57f3641f6e7671a7d6c493cb24f"},
    {voiceRepository, voiceRevision, "voice_styles/F1.json", 292046,
     "bbdec6ee00231c2c742ad05483df5334cab3b52fda3ba38e6a07059c4563dbc2"},
    {voiceRepository, voiceRevision, "voice_styles/F2.json", 292423,
     "7c722c6a72707b1a77f035d67f0d1351ba187738e06f7683e8c72b1df3477fc6"},
    {voiceRepository, voiceRevision, "voice_styles/F3.json", 290794,
     "12f6ef2573baa2defa1128069cb59f203e3ab67c92af77b42df8a0e3a2f7c6ab"},
    {voiceRepository, voiceRevision, "voice_styles/F4.json", 291808,
     "c2fa764c1225a76dfc3e2c73e8aa4f70d9ee48793860eb34c295fff01c2e032b"},
    {voiceRepository, voiceRevision, "voice_styles/F5.json", 291479,
     "45966e73316415626cf41a7d1c6f3b4c70dbc1ba2bee5c1978ef0ce33244fc8d"},
    {voiceRepository, voiceRevision, "voice_styles/M1.json", 291748,
     "e35604687f5d23694b8e91593a93eec0e4eca6c0b02bb8ed69139ab2ea6b0a5b"},
    {voiceRepository, voiceRevision, "voice_styles/M2.json", 292055,
     "b76cbf62bac707c710cf0ae5aba5e31eea1a6339a9734bfae33ab98499534a50"},
    {voiceRepository, voiceRevision, "voice_styles/M3.json", 290198,
     "ea1ac35ccb91b0d7ecad533a2fbd0eec10c91513d8951e3b25fbba99954e159b"},
    {voiceRepository, voiceRevision, "voice_styles/M4.json", 291522,
     "ca8eefad4fcd989c9379032ff3e50738adc547eeb5e221b82593a6d7b3bac303"},
    {voiceRepository, voiceRevision, "voice_styles/M5.json", 291469,
     "dd22b92740314321f8ae11c5e87f8dd60d060f15dd3a632b5adf77f471f77af2"},
    {voiceRepository, voiceRevision, "LICENSE", 15007,
     "0d944a9110fed9a9602d60e0423a272903e7bd21ab060490774efc77c2275e9f"},
    {"Xenova/all-MiniLM-L6-v2", "751bff37182d3f1213fa05d7196b954e230abad9", "onnx/model.onnx", 90387606,
     "759c3cd2b7fe7e93933ad23c4c9181b7396442a2ed746ec7c1d46192c469c46e"},
    // Kept in git rather than the large-file store: its git object id.
    {"Xenova/all-MiniLM-L6-v2", "751bff37182d3f1213fa05d7196b954e230abad9", "vocab.txt", 231508,
     "fb140275c155a9c7c5a3b3e0e77a9e839594a938"},
    {"sentence-transformers/paraphrase-multilingual-mpnet-base-v2", "4328cf26390c98c5e3c738b4460a05b95f4911f5",
     "config.json", 723, "5dc5669e71003d8acf24e69728e5a1dc36ed11fc"},
    {"sentence-transformers/paraphrase-multilingual-mpnet-base-v2", "4328cf26390c98c5e3c738b4460a05b95f4911f5",
     "model.safetensors", 1112201288, "b5722100700c48b74c9c199c5f39ff9493c94d1497f719e791d4bc3861d7714a"},
    {"sentence-transformers/paraphrase-multilingual-mpnet-base-v2", "4328cf26390c98c5e3c738b4460a05b95f4911f5",
     "sentencepiece.bpe.model", 5069051, "cfc8146abe2a0488e9e2a0c56de7952f7c11ab059eca145a0a727afce0db2865"},
    {"unsloth/Qwen3.5-2B-GGUF", "f6d5376be1edb4d416d56da11e5397a961aca8ae", "Qwen3.5-2B-Q4_K_M.gguf", 1280835840,
     "aaf42c8b7c3cab2bf3d69c355048d4a0ee9973d48f16c731c0520ee914699223"},
    {"unsloth/Qwen3.5-4B-GGUF", "e87f176479d0855a907a41277aca2f8ee7a09523", "Qwen3.5-4B-Q4_K_M.gguf", 2740937888,
     "00fe7986ff5f6b463e62455821146049db6f9313603938a70800d1fb69ef11a4"},
    {"bartowski/google_gemma-3-4b-it-GGUF", "71506238f970075ca85125cd749c28b1b0eee84e",
     "google_gemma-3-4b-it-Q4_K_M.gguf", 2489758112, "4996030242583a40aa151ff93f49ed787ac8c25e4120c3ae4588b2e2a7d1ae94"},
};

using FileKey = std::tuple<QString, QString, QString>; // repository, revision, file
using FileFacts = std::pair<qint64, QString>;          // bytes, digest

// Turns the rows into a map that can be compared with the manifest in one step. Assignment through
// the index operator replaces an earlier value, so two rows with the same three key parts would
// collapse into one; keep the keys unique.
std::map<FileKey, FileFacts> publishedTable()
{
    std::map<FileKey, FileFacts> table;
    for (const PublishedFile& row : published)
        table[{QString::fromLatin1(row.repository), QString::fromLatin1(row.revision), QString::fromLatin1(row.file)}] =
            {row.bytes, QString::fromLatin1(row.sha256)};
    return table;
}

// Reads the file from the source tree. If it cannot be opened, the failure is recorded but the
// function still returns, with empty bytes, so the caller's own checks go on and may fail as well.
QByteArray resource(const char* name)
{
    QFile file(test::sourceDirectory() + u"/resources/"_qs + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << name;
    return file.readAll();
}

// Text that does not parse gives an empty object rather than an error. Lookups in it then yield
// empty strings, which fail against the non-empty constants they are compared with.
QJsonObject resourceObject(const char* name)
{
    return QJsonDocument::fromJson(resource(name)).object();
}

RMD::Manifest bundledManifest()
{
    return RMD::Manifest::decode(resource("regional-model-manifest.json"));
}

// The length test is needed beside the digit test, because empty text contains no non-hex digit
// and would pass alone. A branch name such as "main" fails both, and upper-case digits fail the
// second.
bool isCommit(const QString& revision)
{
    return revision.size() == 40 && !containsNonHexDigit(revision);
}

TEST(BundledModelPins, TheManifestHoldsExactlyThePublishedFiles)
{
    const RMD::Manifest manifest = bundledManifest();
    EXPECT_NO_THROW(manifest.validate());
    EXPECT_EQ(manifest.status, RMD::ManifestStatus::released);

    // Gathers the files of all packs under the same key as the published table. Comparing the two
    // maps at the end works both ways: a file that is missing, added or changed in the manifest
    // breaks the equality.
    std::map<FileKey, FileFacts> listed;
    for (const RMD::Pack& pack : manifest.packs) {
        const std::string id = pack.id.toStdString();
        EXPECT_TRUE(isCommit(pack.revision)) << id;
        // No mirror serves these files: each comes from its publisher's hub.
        EXPECT_EQ(pack.redistributionStatus, RMD::RedistributionStatus::upstreamOnly) << id;
        EXPECT_TRUE(pack.allowsUpstreamFallback) << id;
        for (const RMD::FileArtifact& file : pack.files) {
            const std::string where = id + " " + file.relativePath.toStdString();
            // The flag decides which form the digest must have, since the same field carries
            // either a SHA-256 or a git object id.
            EXPECT_TRUE((file.pinnedByGitObject ? isGitObjectID(file.sha256) : isLowerHexDigest(file.sha256))) << where;
            EXPECT_GT(file.byteCount, 0) << where;
            // insert keeps the existing entry and returns false in its second part, so a file
            // listed twice is reported here. Plain assignment would overwrite it and the final
            // comparison could still pass.
            const bool fresh = listed.insert({{pack.repository, pack.revision, file.relativePath},
                                              {file.byteCount, file.sha256}}).second;
            EXPECT_TRUE(fresh) << where << " is listed twice";
        }
    }
    // Packs are not part of the key. Moving a file between two packs of the same repository and
    // revision leaves this comparison unchanged.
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
    // Kept in a named variable because both iterators of the loop must come from one object that
    // outlives it.
    const QJsonObject digests = russian.value(u"sha256").toObject();
    for (auto it = digests.begin(); it != digests.end(); ++it) {
        const FileKey key{QLatin1String(gigaAMRepository), QLatin1String(gigaAMRevision), it.key()};
        const auto row = table.find(key);
        // Has to be the stopping form of the check: the next line reads through the iterator,
        // which must not happen at the end of the table.
        ASSERT_NE(row, table.end()) << it.key().toStdString() << " is not a published file";
        // The pin file gives digests only, so the size is taken from the published row. The digest
        // itself is compared on the next line.
        pinned[key] = {row->second.first, it.value().toString()};
        EXPECT_EQ(it.value().toString(), row->second.second) << it.key().toStdString();
    }
    // The table has two rows for this repository, the model and its vocabulary. Each pin was found
    // among them and object keys are unique, so a count of two means that neither is left out.
    EXPECT_EQ(pinned.size(), 2u);

    // The multilingual models have no published pins: they stay empty, and so
    // never fetch and never verify.
    const QJsonObject multilingual = gigaAM.value(u"multilingual").toObject();
    // An absent value also reads as an empty string, so leaving the entry out passes just as an
    // empty one does.
    EXPECT_TRUE(multilingual.value(u"repository").toString().isEmpty());
    for (const QJsonValue digest : multilingual.value(u"sha256").toObject())
        EXPECT_TRUE(digest.toString().isEmpty());

    // The voice's pins: every file of its table but the licence notice.
    const QJsonObject voice = resourceObject("supertonic-model-pins.json").value(u"sha256").toObject();
    std::size_t voiceFiles = 0;
    // Walks the published table rather than the pin file, so a file without a pin is noticed: its
    // lookup gives an empty string, which differs from the published digest.
    for (const auto& [key, facts] : table) {
        // Parts 0 and 2 of the key are the repository and the file. The licence notice has a row
        // in the table, and so in the manifest, but no pin.
        if (std::get<0>(key) != QLatin1String(voiceRepository) || std::get<2>(key) == u"LICENSE"_qs)
            continue;
        ++voiceFiles;
        EXPECT_EQ(voice.value(std::get<2>(key)).toString(), facts.second) << std::get<2>(key).toStdString();
    }
    // Six files under "onnx/" and ten voice styles. The fixed number keeps the loop from passing
    // with nothing compared, for instance if the repository name no longer matched any row.
    EXPECT_EQ(voiceFiles, 16u);
    // Each published file has already matched its pin, so equal counts rule out extra pins that
    // name no published file.
    EXPECT_EQ(std::size_t(voice.size()), voiceFiles);
}

// The setup quotes a record's download size and fetches its pack by the
// record's repository and revision: all three must be the pack's.
TEST(BundledModelPins, EachDownloadedRecordPointsAtItsPack)
{
    const RMD::Manifest manifest = bundledManifest();
    const struct {
        AdaptiveModelID id;
        // One telling file stands for the whole pack. It has to be a name that a single pack uses;
        // "vocab.txt" or "onnx/model.onnx" occur in several repositories and could select the
        // wrong one.
        const char* packFile;
    } cases[] = {
        {AdaptiveModelID::whisperSmall216MB, "ggml-small-q5_1.bin"},
        {AdaptiveModelID::whisperLargeV3Turbo632MB, "ggml-large-v3-turbo-q5_0.bin"},
        {AdaptiveModelID::gigaAMV3, "v3_e2e_ctc.int8.onnx"},
        {AdaptiveModelID::supertonic3, "onnx/vocoder.onnx"},
    };
    for (const auto& c : cases) {
        const AdaptiveModelSpec& record = AdaptiveModelSpec::spec(c.id);
        // Points into the manifest's own list, so the manifest must stay alive and unchanged while
        // this is in use; the constant local above ensures both.
        const RMD::Pack* found = nullptr;
        for (const RMD::Pack& pack : manifest.packs) {
            if (pack.relativePathSet().contains(QString::fromLatin1(c.packFile)))
                found = &pack;
        }
        // Ends the test at once, because the lines below read through the pointer. The remaining
        // cases are then not checked.
        ASSERT_NE(found, nullptr) << c.packFile;
        EXPECT_EQ(record.repository, found->repository) << c.packFile;
        EXPECT_EQ(record.revision, found->revision) << c.packFile;
        // The record must quote the sum over the whole pack, not the size of the file used to find
        // it. A pack with the two gigaAM rows, for example, comes to 224893347 + 2007 = 224895354
        // bytes.
        qint64 bytes = 0;
        for (const RMD::FileArtifact& file : found->files)
            bytes += file.byteCount;
        EXPECT_EQ(record.downloadBytes, bytes) << c.packFile;
    }
    // This id must still resolve to a record. The size in its name is part of the key and not the
    // download size, which the table gives as 190085487 bytes for the small model.
    EXPECT_TRUE(AdaptiveModelSpec::pinnedSpec(u"openai_whisper-small_216MB"_qs).has_value());
}

} // namespace
} // namespace qm
