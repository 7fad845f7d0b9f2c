// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/models/RealModelFile.h"

#include <initializer_list>
#include <vector>

namespace qm::test::pins {

// whisper.cpp's own ggml files (the ones the application downloads).
inline RealModelFile whisperSmallQ5()
{
    return {u"ggerganov/whisper.cpp"_qs, u"5359861c739e955e79d9a303bcbc70fb988958b1"_qs, u"ggml-small-q5_1.bin"_qs,
            190085487, u"ae85e4a935d7a567bd102fe55afc16bb595bdb618e11b2fc7591bc08120411bb"_qs, {}, "QM_WHISPER_MODEL_DIR"};
}

inline RealModelFile sileroVoiceActivity()
{
    return {u"ggml-org/whisper-vad"_qs, u"9ffd54a1e1ee413ddf265af9913beaf518d1639b"_qs, u"ggml-silero-v5.1.2.bin"_qs,
            885098, u"29940d98d42b91fbd05ce489f3ecf7c72f0a42f027e4875919a28fb4c04ea2cf"_qs, {}, "QM_WHISPER_MODEL_DIR"};
}

// OpenAI's Whisper Small as published in the transformers layout: the same
// weights, which the tests turn into whisper.cpp's ggml form themselves where
// the hub does not serve whisper.cpp's own files.
constexpr auto whisperSmallRevision = "973afd24965f72e36ca33b3055d56a652f456b4d";

inline RealModelFile whisperSmallWeights()
{
    return {u"openai/whisper-small"_qs, QString::fromLatin1(whisperSmallRevision), u"model.safetensors"_qs, 966995080,
            u"1d7734884874f1a1513ed9aa760a4f8e97aaa02fd6d93a3a85d27b2ae9ca596b"_qs, {}};
}

inline RealModelFile whisperSmallConfig()
{
    return {u"openai/whisper-small"_qs, QString::fromLatin1(whisperSmallRevision), u"config.json"_qs, 1967, {},
            u"113bb3efe3a7396f2ea629eef12637bd8085238d"_qs};
}

inline RealModelFile whisperSmallVocabulary()
{
    return {u"openai/whisper-small"_qs, QString::fromLatin1(whisperSmallRevision), u"vocab.json"_qs, 835550, {},
            u"d7016e21da8776c8a9d577d0f559600f09a240eb"_qs};
}

inline RealModelFile whisperSmallPreprocessor()
{
    return {u"openai/whisper-small"_qs, QString::fromLatin1(whisperSmallRevision), u"preprocessor_config.json"_qs, 184990,
            {}, u"c2048dfa9fd94a052e62e908d2c4dfb18534b4d2"_qs};
}

// The speaker graphs. The pyannote segmentation-3.0 graph in ONNX form and
// WeSpeaker's ResNet34 voiceprint graph; QM_SPEAKER_MODELS may name a folder
// that already holds model.onnx and voxceleb_resnet34.onnx.
inline RealModelFile pyannoteSegmentation()
{
    return {u"onnx-community/pyannote-segmentation-3.0"_qs, u"733a93b6473d019a773298e08cefa686894b1854"_qs,
            u"onnx/model.onnx"_qs, 5986908, u"057ee564753071c0b09b5b611648b50ac188d50846bff5f01e9f7bbf1591ea25"_qs, {},
            "QM_SPEAKER_MODELS"};
}

inline RealModelFile wespeakerResNet34()
{
    return {u"Wespeaker/wespeaker-voxceleb-resnet34"_qs, u"ff1ac5bca8ef11e90662b879aa923979e0bd277b"_qs,
            u"voxceleb_resnet34.onnx"_qs, 26534127,
            u"9fea6516d7ad6bf0a76c7689f5a49b65d330fad6dde96c91bb4435ffbfe056a1"_qs, {}, "QM_SPEAKER_MODELS"};
}

// NVIDIA's Parakeet TDT 0.6B in ONNX form: v3 (25 European languages) and
// v2 (English), each a front end, an encoder, a decoder with its joint and a
// vocabulary. QM_PARAKEET_MODEL_DIR may name a folder that already holds one
// version's four files.
struct ParakeetFiles {
    RealModelFile preprocessor;
    RealModelFile encoder;
    RealModelFile decoderJoint;
    RealModelFile vocabulary;
};

inline ParakeetFiles parakeetV3()
{
    const QString repository = u"istupakov/parakeet-tdt-0.6b-v3-onnx"_qs;
    const QString revision = u"8f23f0c03c8761650bdb5b40aaf3e40d2c15f1ce"_qs;
    return {{repository, revision, u"nemo128.onnx"_qs, 139764,
             u"a9fde1486ebfcc08f328d75ad4610c67835fea58c73ba57e3209a6f6cf019e9f"_qs, {}, "QM_PARAKEET_MODEL_DIR"},
            {repository, revision, u"encoder-model.int8.onnx"_qs, 652183999,
             u"6139d2fa7e1b086097b277c7149725edbab89cc7c7ae64b23c741be4055aff09"_qs, {}, "QM_PARAKEET_MODEL_DIR"},
            {repository, revision, u"decoder_joint-model.int8.onnx"_qs, 18202004,
             u"eea7483ee3d1a30375daedc8ed83e3960c91b098812127a0d99d1c8977667a70"_qs, {}, "QM_PARAKEET_MODEL_DIR"},
            {repository, revision, u"vocab.txt"_qs, 93939,
             u"d58544679ea4bc6ac563d1f545eb7d474bd6cfa467f0a6e2c1dc1c7d37e3c35d"_qs, {}, "QM_PARAKEET_MODEL_DIR"}};
}

inline ParakeetFiles parakeetV2()
{
    const QString repository = u"istupakov/parakeet-tdt-0.6b-v2-onnx"_qs;
    const QString revision = u"0bbb45a3365852604aef28b538a8f066f4ccaa85"_qs;
    return {{repository, revision, u"nemo128.onnx"_qs, 139764,
             u"a9fde1486ebfcc08f328d75ad4610c67835fea58c73ba57e3209a6f6cf019e9f"_qs, {}, "QM_PARAKEET_MODEL_DIR"},
            {repository, revision, u"encoder-model.int8.onnx"_qs, 652184014,
             u"3e0581fda6ab843888b51e56d7ee78b6d5bc3237ec113af1f732d1d5286aa155"_qs, {}, "QM_PARAKEET_MODEL_DIR"},
            {repository, revision, u"decoder_joint-model.int8.onnx"_qs, 8998286,
             u"a449f49acd68979d418651dd2dcb737cc0f1bf0225e009e29ee326354edbf7d3"_qs, {}, "QM_PARAKEET_MODEL_DIR"},
            {repository, revision, u"vocab.txt"_qs, 9384,
             u"ec182b70dd42113aff6c5372c75cac58c952443eb22322f57bbd7f53977d497d"_qs, {}, "QM_PARAKEET_MODEL_DIR"}};
}

// GigaAM v3 (Russian) in ONNX form: the CTC model (34 characters) and the
// end-to-end CTC model (punctuation and capitals, 257 word pieces), each in
// 8-bit form with its vocabulary. QM_GIGAAM_MODEL_DIR may name a folder that
// already holds them.
struct GigaAMFiles {
    RealModelFile model;
    RealModelFile vocabulary;
};

constexpr auto gigaamV3Revision = "322c3b29492673eb7d0b434bfa9dfb8653e34d02";

inline GigaAMFiles gigaamV3Ctc()
{
    const QString repository = u"istupakov/gigaam-v3-onnx"_qs;
    const QString revision = QString::fromLatin1(gigaamV3Revision);
    return {{repository, revision, u"v3_ctc.int8.onnx"_qs, 224721181,
             u"ceb61454e2e1a2dec5872cbac1de0fe0a4271d1148f6b26b5bda53ff30a12acd"_qs, {}, "QM_GIGAAM_MODEL_DIR"},
            {repository, revision, u"v3_vocab.txt"_qs, 198,
             u"a9143c30844d3c0bee3e9e927e4084774eb1b9eeaafc473b2c4521e4911a7c07"_qs, {}, "QM_GIGAAM_MODEL_DIR"}};
}

inline GigaAMFiles gigaamV3EndToEnd()
{
    const QString repository = u"istupakov/gigaam-v3-onnx"_qs;
    const QString revision = QString::fromLatin1(gigaamV3Revision);
    return {{repository, revision, u"v3_e2e_ctc.int8.onnx"_qs, 224893347,
             u"2e3fcb7a7b66030336fd10c2fcfb033bd1dc7e1bf238fe5cfd83b1d0cfc9d28e"_qs, {}, "QM_GIGAAM_MODEL_DIR"},
            {repository, revision, u"v3_e2e_ctc_vocab.txt"_qs, 2007,
             u"142de7570b3de5b3035ce111a89c228e80e6085273731d944093ddf24fa539cd"_qs, {}, "QM_GIGAAM_MODEL_DIR"}};
}

// The repository's settings (model type and version), which other runners of
// the same graphs read.
inline RealModelFile gigaamV3Config()
{
    return {u"istupakov/gigaam-v3-onnx"_qs, QString::fromLatin1(gigaamV3Revision), u"config.json"_qs, 135,
            u"0641fcf73f4af791c73f05083e38a658ff5dcbee3534a0c61396c10f4b97f0fe"_qs, {}, "QM_GIGAAM_MODEL_DIR"};
}

// Supertonic 3, the local neural voice: four ONNX graphs, their settings, the
// character index and the ten voice styles. QM_SUPERTONIC_MODEL_DIR may name
// a folder that already holds them at their paths in the repository.
constexpr auto supertonicRevision = "3cadd1ee6394adea1bd021217a0e650ede09a323";

inline RealModelFile supertonicFile(const char* path, qint64 bytes, const char* sha256)
{
    return {u"Supertone/supertonic-3"_qs, QString::fromLatin1(supertonicRevision), QString::fromLatin1(path), bytes,
            QString::fromLatin1(sha256), {}, "QM_SUPERTONIC_MODEL_DIR"};
}

inline std::vector<RealModelFile> supertonicGraphs()
{
    return {
        supertonicFile("onnx/duration_predictor.onnx", 3700147,
                       "c3eb91414d5ff8a7a239b7fe9e34e7e2bf8a8140d8375ffb14718b1c639325db"),
        supertonicFile("onnx/text_encoder.onnx", 36416150,
                       "c7befd5ea8c3119769e8a6c1486c4edc6a3bc8365c67621c881bbb774b9902ff"),
        supertonicFile("onnx/vector_estimator.onnx", 256534781,
                       "883ac868ea0275ef0e991524dc64f16b3c0376efd7c320af6b53f5b780d7c61c"),
        supertonicFile("onnx/vocoder.onnx", 101424195,
                       "085de76dd8e8d5836d6ca66826601f615939218f90e519f70ee8a36ed2a4c4ba"),
        supertonicFile("onnx/tts.json", 8253, "42078d3aef1cd43ab43021f3c54f47d2d75ceb4e75f627f118890128b06a0d09"),
        supertonicFile("onnx/unicode_indexer.json", 277676,
                       "9bf7346e43883a81f8645c81224f786d43c5b57f3641f6e7671a7d6c493cb24f"),
    };
}

inline std::vector<RealModelFile> supertonicStyles()
{
    return {
        supertonicFile("voice_styles/F1.json", 292046, "bbdec6ee00231c2c742ad05483df5334cab3b52fda3ba38e6a07059c4563dbc2"),
        supertonicFile("voice_styles/F2.json", 292423, "7c722c6a72707b1a77f035d67f0d1351ba187738e06f7683e8c72b1df3477fc6"),
        supertonicFile("voice_styles/F3.json", 290794, "12f6ef2573baa2defa1128069cb59f203e3ab67c92af77b42df8a0e3a2f7c6ab"),
        supertonicFile("voice_styles/F4.json", 291808, "c2fa764c1225a76dfc3e2c73e8aa4f70d9ee48793860eb34c295fff01c2e032b"),
        supertonicFile("voice_styles/F5.json", 291479, "45966e73316415626cf41a7d1c6f3b4c70dbc1ba2bee5c1978ef0ce33244fc8d"),
        supertonicFile("voice_styles/M1.json", 291748, "e35604687f5d23694b8e91593a93eec0e4eca6c0b02bb8ed69139ab2ea6b0a5b"),
        supertonicFile("voice_styles/M2.json", 292055, "b76cbf62bac707c710cf0ae5aba5e31eea1a6339a9734bfae33ab98499534a50"),
        supertonicFile("voice_styles/M3.json", 290198, "ea1ac35ccb91b0d7ecad533a2fbd0eec10c91513d8951e3b25fbba99954e159b"),
        supertonicFile("voice_styles/M4.json", 291522, "ca8eefad4fcd989c9379032ff3e50738adc547eeb5e221b82593a6d7b3bac303"),
        supertonicFile("voice_styles/M5.json", 291469, "dd22b92740314321f8ae11c5e87f8dd60d060f15dd3a632b5adf77f471f77af2"),
    };
}

// The sentence encoder all-MiniLM-L6-v2 in ONNX form (English), with its
// word-piece vocabulary, as the hub's tree listing at this revision names them.
constexpr auto miniLmRevision = "751bff37182d3f1213fa05d7196b954e230abad9";

inline RealModelFile miniLmEncoder()
{
    return {u"Xenova/all-MiniLM-L6-v2"_qs, QString::fromLatin1(miniLmRevision), u"onnx/model.onnx"_qs, 90387606,
            u"759c3cd2b7fe7e93933ad23c4c9181b7396442a2ed746ec7c1d46192c469c46e"_qs, {}};
}

inline RealModelFile miniLmVocabulary()
{
    return {u"Xenova/all-MiniLM-L6-v2"_qs, QString::fromLatin1(miniLmRevision), u"vocab.txt"_qs, 231508, {},
            u"fb140275c155a9c7c5a3b3e0e77a9e839594a938"_qs};
}

// SmolLM2's instruction-tuned chat models in the transformers layout, the
// nearest language models the hub serves where it serves none of the
// application's GGUF files: the tests turn them into GGUF themselves. The
// weights are LFS files (SHA-256); the configuration and tokenizer files are
// kept in git (object ids), as the hub's tree listing at each revision gives
// them.
struct SmolLm2Files {
    RealModelFile weights;
    RealModelFile config;
    RealModelFile tokenizer;
    RealModelFile tokenizerConfig;
};

constexpr auto smolLm2SmallRevision = "12fd25f77366fa6b3b4b768ec3050bf629380bac";
constexpr auto smolLm2LargeRevision = "31b70e2e869a7173562077fd711b654946d38674";

// Both sizes share one tokenizer.
inline RealModelFile smolLm2Tokenizer(const QString& repository, const QString& revision)
{
    return {repository, revision, u"tokenizer.json"_qs, 2104556, {}, u"f922b1797f0c88e71addc8393787831f2477a4bd"_qs};
}

inline RealModelFile smolLm2TokenizerConfig(const QString& repository, const QString& revision)
{
    return {repository, revision, u"tokenizer_config.json"_qs, 3764, {}, u"8c7b22013909450429303ed10be4398bd63f5457"_qs};
}

// SmolLM2-135M-Instruct: 30 layers 576 wide; quick to convert and to run.
inline SmolLm2Files smolLm2Small()
{
    const QString repository = u"HuggingFaceTB/SmolLM2-135M-Instruct"_qs;
    const QString revision = QString::fromLatin1(smolLm2SmallRevision);
    return {{repository, revision, u"model.safetensors"_qs, 269060552,
             u"5af571cbf074e6d21a03528d2330792e532ca608f24ac70a143f6b369968ab8c"_qs, {}},
            {repository, revision, u"config.json"_qs, 861, {}, u"36293b6099200eb8aeb55ae2c01bca2ba46d80d0"_qs},
            smolLm2Tokenizer(repository, revision), smolLm2TokenizerConfig(repository, revision)};
}

// SmolLM2-1.7B-Instruct: 24 layers 2048 wide, about the size of the
// application's smallest language model.
inline SmolLm2Files smolLm2Large()
{
    const QString repository = u"HuggingFaceTB/SmolLM2-1.7B-Instruct"_qs;
    const QString revision = QString::fromLatin1(smolLm2LargeRevision);
    return {{repository, revision, u"model.safetensors"_qs, 3422777952,
             u"f55217be716b6a997b97b9d8d7eb6fad02e00858f5010ec24f64603c3a98a0e8"_qs, {}},
            {repository, revision, u"config.json"_qs, 908, {}, u"207e75b189e8d8b72a8966dddcce5502f653e5ba"_qs},
            smolLm2Tokenizer(repository, revision), smolLm2TokenizerConfig(repository, revision)};
}

// A chat model whose weights come in shards named by an index, as published
// in the transformers layout.
struct ShardedModelFiles {
    std::vector<RealModelFile> shards;
    RealModelFile index;
    RealModelFile config;
    RealModelFile tokenizer;
    RealModelFile tokenizerConfig;
    RealModelFile chatTemplate; // empty repository when tokenizer_config.json carries it
};

// One file of a repository's tree listing: its path, size and digest, a
// SHA-256 (64 digits) for an LFS file or a git object id (40) for one kept
// in git.
struct ListedFile {
    const char* path;
    qint64 bytes;
    const char* digest;
};

// A sharded model's files from its listing: the shards are the
// .safetensors files, in order, and the rest are known by their names.
inline ShardedModelFiles shardedModel(const QString& repository, const QString& revision,
                                      std::initializer_list<ListedFile> listing)
{
    ShardedModelFiles files;
    for (const ListedFile& listed : listing) {
        const QString path = QString::fromLatin1(listed.path);
        const QString digest = QString::fromLatin1(listed.digest);
        const bool lfs = digest.size() == 64;
        RealModelFile file{repository, revision, path, listed.bytes, lfs ? digest : QString(), lfs ? QString() : digest};
        if (path.endsWith(u".safetensors"_qs))
            files.shards.push_back(std::move(file));
        else if (path == u"model.safetensors.index.json"_qs)
            files.index = std::move(file);
        else if (path == u"config.json"_qs)
            files.config = std::move(file);
        else if (path == u"tokenizer.json"_qs)
            files.tokenizer = std::move(file);
        else if (path == u"tokenizer_config.json"_qs)
            files.tokenizerConfig = std::move(file);
        else if (path == u"chat_template.jinja"_qs)
            files.chatTemplate = std::move(file);
    }
    return files;
}

// SmolLM3-3B, an instruction model of the smollm3 architecture (llama's, with
// every fourth layer left without rotary positions) that follows a brief's
// headings, a tool-call format and a plan's JSON, which SmolLM2 cannot. Its
// weights come in two shards named by an index; the chat template is a file
// of its own. The shards and the tokenizer are LFS files (SHA-256), the rest
// are kept in git (object ids), as the hub's tree listing at this revision
// gives them.
constexpr auto smolLm3Revision = "fcdab600285a1a9288ed2b08a38e2499bb9cca79";

inline ShardedModelFiles smolLm3()
{
    return shardedModel(
        u"HuggingFaceTB/SmolLM3-3B"_qs, QString::fromLatin1(smolLm3Revision),
        {{"model-00001-of-00002.safetensors", 4966315264, "e5eed4113a925264c33e3cdf76cd9f547c06a207ef2270914a7274a2bf685ffd"},
         {"model-00002-of-00002.safetensors", 1183919744, "6c3ad90646457295723e4da5ee8afac47006e20407b122df5174693dd8d68a43"},
         {"model.safetensors.index.json", 26899, "ee6c028c012814d385be51c1d537c345c9fa9457"},
         {"config.json", 1915, "89ad848b8bbebe0ae085847b7b2e010a4aa1b408"},
         {"tokenizer.json", 17208819, "7b6a500b662a34eb3f0374db856ba4ad7de4c81040571d78dc0d357238930005"},
         {"tokenizer_config.json", 50387, "61910c2db5cbdc9e6a6f37e14aaf00584cc6ad47"},
         {"chat_template.jinja", 5572, "b7afcf5ba0240d4ab66ef6c349263d2ebd2543ba"}});
}

// Granite 3.3 2B Instruct, an instruction model of another family (IBM's
// granite architecture: llama's layers with multipliers on the embeddings,
// the residual branches, the attention scores and the logits, and tied input
// and output embeddings), so that the roads which need a prompt's format kept
// are tried on a second model. Two shards named by an index; the chat
// template is in tokenizer_config.json. The shards are LFS files (SHA-256),
// the rest are kept in git (object ids), as the hub's tree listing at this
// revision gives them.
constexpr auto granite33Revision = "707f574c62054322f6b5b04b6d075f0a8f05e0f0";

inline ShardedModelFiles granite33()
{
    return shardedModel(
        u"ibm-granite/granite-3.3-2b-instruct"_qs, QString::fromLatin1(granite33Revision),
        {{"model-00001-of-00002.safetensors", 4999999840, "12880d33c0ad4726af5cf8c07406905f9b496253c58ee46f52be8bde8ccf2254"},
         {"model-00002-of-00002.safetensors", 67121712, "a8757c5bf7627933e7fddbd9bab0533491b4dc0962820e0617f356ca1a379ffa"},
         {"model.safetensors.index.json", 29835, "b0d40f9bebc505fca54f7e1af51b6e755f2807a6"},
         {"config.json", 787, "1b422092cdd824944878c9b7abfcef6b41cd8112"},
         {"tokenizer.json", 3476578, "4dbede017f0aa7bd21a51925fefd87fe788eb6d1"},
         {"tokenizer_config.json", 9930, "1ad83527e5d46456be211e7391ecae541401fda6"}});
}

// The multilingual sentence encoder paraphrase-multilingual-mpnet-base-v2 as
// its authors publish it: weights, their description and XLM-R's
// SentencePiece model, as the hub's tree listing at this revision names them.
// The application builds the encoder's graph from the weights itself.
constexpr auto multilingualMpnetRevision = "4328cf26390c98c5e3c738b4460a05b95f4911f5";

inline RealModelFile multilingualMpnetWeights()
{
    return {u"sentence-transformers/paraphrase-multilingual-mpnet-base-v2"_qs,
            QString::fromLatin1(multilingualMpnetRevision), u"model.safetensors"_qs, 1112201288,
            u"b5722100700c48b74c9c199c5f39ff9493c94d1497f719e791d4bc3861d7714a"_qs, {}};
}

inline RealModelFile multilingualMpnetConfiguration()
{
    return {u"sentence-transformers/paraphrase-multilingual-mpnet-base-v2"_qs,
            QString::fromLatin1(multilingualMpnetRevision), u"config.json"_qs, 723, {},
            u"5dc5669e71003d8acf24e69728e5a1dc36ed11fc"_qs};
}

inline RealModelFile multilingualMpnetSentencePieces()
{
    return {u"sentence-transformers/paraphrase-multilingual-mpnet-base-v2"_qs,
            QString::fromLatin1(multilingualMpnetRevision), u"sentencepiece.bpe.model"_qs, 5069051,
            u"cfc8146abe2a0488e9e2a0c56de7952f7c11ab059eca145a0a727afce0db2865"_qs, {}};
}

} // namespace qm::test::pins
