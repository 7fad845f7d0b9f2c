// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/models/LlamaGgufConversion.h"

#include "support/models/SafetensorsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <ggml.h>
#include <gguf.h>
#include <llama.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

namespace qm::test {
namespace {

// llama.cpp's token kinds.
constexpr std::int32_t normalToken = 1;
constexpr std::int32_t controlToken = 3;
// An added token that the tokenizer does not flag as special gets this kind; `writeTokenizer`
// makes the choice.
constexpr std::int32_t userDefinedToken = 4;

// A file that cannot be opened, does not parse or holds something other than an object at its root
// gives an empty object. Callers therefore test `isEmpty()`, and cannot tell these cases from a
// file that holds just `{}`.
QJsonObject readObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Owned through `std::unique_ptr`, the contexts are freed on every early return in `write`, which
// has many.
struct GgufDeleter {
    void operator()(gguf_context* context) const { gguf_free(context); }
};
struct GgmlDeleter {
    void operator()(ggml_context* context) const { ggml_free(context); }
};

// Filled by `writeHyperparameters` and read afterwards: `writeTokenizer` needs the vocabulary size
// and `converted` the two head counts, so the hyperparameters have to come first.
struct Dimensions {
    int embedding = 0;
    int layers = 0;
    int heads = 0;
    int keyValueHeads = 0;
    int feedForward = 0;
    int vocabulary = 0;
};

// The architectures the conversion knows: llama.cpp reads the same tensors
// for all three; smollm3 leaves every fourth layer without rotary positions,
// which llama.cpp knows from the architecture itself, and granite scales the
// embeddings, the residual branches, the attention scores and the logits by
// the multipliers its configuration gives.
QString architectureOf(const QJsonObject& config)
{
    // The type doubles as the prefix of the hyperparameter keys, so it is returned exactly as the
    // configuration spells it. An empty string stands for an unknown architecture, and
    // `writeHyperparameters` refuses it.
    const QString type = config.value(u"model_type"_qs).toString();
    return type == u"llama"_qs || type == u"smollm3"_qs || type == u"granite"_qs ? type : QString();
}

// Granite's four multipliers under llama.cpp's keys. llama.cpp divides the
// logits by `logit_scale` (the configuration's logits_scaling) and uses
// `attention.scale` in place of one over the root of the head's width.
QString writeGraniteMultipliers(gguf_context* file, const QJsonObject& config)
{
    static const std::pair<const char*, const char*> multipliers[] = {
        {"embedding_multiplier", "granite.embedding_scale"},
        {"residual_multiplier", "granite.residual_scale"},
        {"attention_multiplier", "granite.attention.scale"},
        {"logits_scaling", "granite.logit_scale"}};
    for (const auto& [setting, key] : multipliers) {
        const QJsonValue value = config.value(QLatin1String(setting));
        // A missing setting is no double either, so absent, non-numeric, zero and negative values
        // all end here. Multipliers earlier in the table are already in `file` by then, which does
        // no harm because `write` gives up on an error.
        if (!value.isDouble() || value.toDouble() <= 0.0)
            return u"the granite model's configuration gives no "_qs + QLatin1String(setting);
        gguf_set_val_f32(file, key, float(value.toDouble()));
    }
    return {};
}

// Returns an empty string on success and otherwise the reason for refusing, as the other writing
// steps do. `dimensions` is filled before it is checked, so its values count only when no error
// comes back.
QString writeHyperparameters(gguf_context* file, const QJsonObject& config, Dimensions& dimensions)
{
    const QString architecture = architectureOf(config);
    if (architecture.isEmpty())
        return u"the model is of none of the llama, smollm3 and granite architectures"_qs;
    dimensions.embedding = config.value(u"hidden_size"_qs).toInt();
    dimensions.layers = config.value(u"num_hidden_layers"_qs).toInt();
    dimensions.heads = config.value(u"num_attention_heads"_qs).toInt();
    // Without this setting each attention head has its own key and value head: a model with 32
    // heads and no entry gets 32 here.
    dimensions.keyValueHeads = config.value(u"num_key_value_heads"_qs).toInt(dimensions.heads);
    dimensions.feedForward = config.value(u"intermediate_size"_qs).toInt();
    dimensions.vocabulary = config.value(u"vocab_size"_qs).toInt();
    // The head count is tested for zero before it divides the embedding. The width has to split
    // evenly among the heads: 576 over 9 heads gives 64 each, while 576 over 10 is refused.
    if (dimensions.embedding <= 0 || dimensions.layers <= 0 || dimensions.heads <= 0 || dimensions.keyValueHeads <= 0
        || dimensions.embedding % dimensions.heads != 0 || dimensions.vocabulary <= 0)
        return u"the model's configuration gives no usable dimensions"_qs;
    const std::string prefix = architecture.toStdString() + '.';
    // Returns a new string on each call; the `c_str()` taken from it below is valid until that
    // call's statement ends, so it must not be kept in a variable.
    const auto key = [&prefix](const char* name) { return prefix + name; };
    gguf_set_val_str(file, "general.architecture", architecture.toUtf8().constData());
    // Has to agree with what `converted` produces: matrices in half precision, with just the
    // one-dimensional tensors left in single precision.
    gguf_set_val_u32(file, "general.file_type", LLAMA_FTYPE_MOSTLY_F16);
    gguf_set_val_u32(file, key("context_length").c_str(),
                     std::uint32_t(config.value(u"max_position_embeddings"_qs).toInt()));
    gguf_set_val_u32(file, key("embedding_length").c_str(), std::uint32_t(dimensions.embedding));
    gguf_set_val_u32(file, key("block_count").c_str(), std::uint32_t(dimensions.layers));
    gguf_set_val_u32(file, key("feed_forward_length").c_str(), std::uint32_t(dimensions.feedForward));
    gguf_set_val_u32(file, key("attention.head_count").c_str(), std::uint32_t(dimensions.heads));
    gguf_set_val_u32(file, key("attention.head_count_kv").c_str(), std::uint32_t(dimensions.keyValueHeads));
    gguf_set_val_f32(file, key("attention.layer_norm_rms_epsilon").c_str(),
                     float(config.value(u"rms_norm_eps"_qs).toDouble(1e-5)));
    gguf_set_val_f32(file, key("rope.freq_base").c_str(), float(config.value(u"rope_theta"_qs).toDouble(10000.0)));
    // The width of one head, for example 576 / 9 = 64. The check above guarantees that nothing is
    // lost in this division.
    gguf_set_val_u32(file, key("rope.dimension_count").c_str(),
                     std::uint32_t(dimensions.embedding / dimensions.heads));
    gguf_set_val_u32(file, key("vocab_size").c_str(), std::uint32_t(dimensions.vocabulary));
    return architecture == u"granite"_qs ? writeGraniteMultipliers(file, config) : QString();
}

// The byte-level BPE vocabulary in id order, its merges, its special tokens
// (as control tokens, which the tokenizer matches whole) and the ids the chat
// needs, and the chat template.
QString writeTokenizer(gguf_context* file, const QJsonObject& tokenizer, const QJsonObject& tokenizerConfig,
                       const QJsonObject& config, const QString& chatTemplate, int vocabularySize)
{
    const QJsonObject model = tokenizer.value(u"model"_qs).toObject();
    if (model.value(u"type"_qs).toString() != u"BPE"_qs)
        return u"the tokenizer is not a BPE tokenizer"_qs;
    // Indexed by token id and sized by the model, not by the tokenizer. An empty text marks an id
    // nobody has named yet, which the check after both loops relies on.
    std::vector<std::string> texts(static_cast<std::size_t>(vocabularySize));
    std::vector<std::int32_t> kinds(texts.size(), normalToken);
    const QJsonObject vocabulary = model.value(u"vocab"_qs).toObject();
    for (auto it = vocabulary.begin(); it != vocabulary.end(); ++it) {
        // A value that is no integer becomes -1 and fails the same range check as an id that is
        // too large, so the index below stays within `texts`.
        const int id = it.value().toInt(-1);
        if (id < 0 || id >= vocabularySize)
            return u"the tokenizer names a token outside the model's vocabulary"_qs;
        texts[std::size_t(id)] = it.key().toStdString();
    }
    QHash<QString, int> specialIds;
    // Runs after the vocabulary so that an added token's text and kind win where both name the
    // same id. `specialIds` takes in each added token, flagged special or not, since the end or
    // padding token is looked up there by its text.
    for (const QJsonValue value : tokenizer.value(u"added_tokens"_qs).toArray()) {
        const QJsonObject added = value.toObject();
        const int id = added.value(u"id"_qs).toInt(-1);
        if (id < 0 || id >= vocabularySize)
            return u"an added token lies outside the model's vocabulary"_qs;
        texts[std::size_t(id)] = added.value(u"content"_qs).toString().toStdString();
        kinds[std::size_t(id)] = added.value(u"special"_qs).toBool() ? controlToken : userDefinedToken;
        specialIds.insert(added.value(u"content"_qs).toString(), id);
    }
    // The file stores tokens as a plain array in which the position is the id, so a gap cannot be
    // expressed. With a vocabulary of 5 and names for ids 0 to 3, token 4 is still empty and the
    // conversion is refused.
    for (std::size_t id = 0; id < texts.size(); ++id) {
        if (texts[id].empty())
            return u"the tokenizer leaves token "_qs + QString::number(id) + u" without text"_qs;
    }
    // The pointers reach into `texts`, which must not be changed or resized between here and the
    // `gguf_set_arr_str` call.
    std::vector<const char*> textPointers;
    for (const std::string& text : texts)
        textPointers.push_back(text.c_str());

    std::vector<std::string> merges;
    // Tokenizer files write a merge either as a pair, `["a", "b"]`, or as one string, `"a b"`.
    // Both end up as `a b`, the form the GGUF array takes. Their order is kept because a merge's
    // position is its priority.
    for (const QJsonValue merge : model.value(u"merges"_qs).toArray()) {
        if (merge.isArray())
            merges.push_back((merge[0].toString() + u' ' + merge[1].toString()).toStdString());
        else
            merges.push_back(merge.toString().toStdString());
    }
    // A second loop, since `merges` may reallocate while it grows and would leave pointers taken
    // during the first loop dangling.
    std::vector<const char*> mergePointers;
    for (const std::string& merge : merges)
        mergePointers.push_back(merge.c_str());

    // Goes from a role such as `eos_token` to the token's text in the tokenizer configuration, and
    // from that text to its id. A role that is absent, is not given as a plain string or names no
    // added token yields -1.
    const auto idOf = [&](const char* key) { return specialIds.value(tokenizerConfig.value(QLatin1String(key)).toString(), -1); };
    // SmolLM3's tokenizer names no beginning token (its chat never writes
    // one); the model's configuration still names the id, which llama.cpp
    // would otherwise guess.
    int beginning = idOf("bos_token");
    if (beginning < 0)
        beginning = config.value(u"bos_token_id"_qs).toInt(-1);
    const int end = idOf("eos_token");
    if (end < 0)
        return u"the tokenizer names no end token"_qs;
    if (chatTemplate.isEmpty())
        return u"the model carries no chat template"_qs;
    // The last of the refusals: from here on the function only writes, so no tokenizer key is set
    // for a model it turns down.
    const QString preTokenizer = LlamaGgufConversion::preTokenizer(tokenizer.value(u"pre_tokenizer"_qs).toObject());
    if (preTokenizer.isEmpty())
        return u"the tokenizer splits its text in a way the conversion does not know"_qs;

    // llama.cpp's name for byte-level BPE in general; the key after it selects how text is split
    // before the merges apply.
    gguf_set_val_str(file, "tokenizer.ggml.model", "gpt2");
    gguf_set_val_str(file, "tokenizer.ggml.pre", preTokenizer.toUtf8().constData());
    gguf_set_arr_str(file, "tokenizer.ggml.tokens", textPointers.data(), textPointers.size());
    gguf_set_arr_data(file, "tokenizer.ggml.token_type", GGUF_TYPE_INT32, kinds.data(), kinds.size());
    gguf_set_arr_str(file, "tokenizer.ggml.merges", mergePointers.data(), mergePointers.size());
    // The range is checked here because this id may come from the model's configuration. Ids from
    // `idOf` need only the test against -1, as the added tokens were checked when they were read.
    if (beginning >= 0 && beginning < vocabularySize)
        gguf_set_val_u32(file, "tokenizer.ggml.bos_token_id", std::uint32_t(beginning));
    gguf_set_val_u32(file, "tokenizer.ggml.eos_token_id", std::uint32_t(end));
    if (const int unknown = idOf("unk_token"); unknown >= 0)
        gguf_set_val_u32(file, "tokenizer.ggml.unknown_token_id", std::uint32_t(unknown));
    if (const int padding = idOf("pad_token"); padding >= 0)
        gguf_set_val_u32(file, "tokenizer.ggml.padding_token_id", std::uint32_t(padding));
    // The transformers tokenizer of these models adds no beginning token; the
    // chat template writes every marker itself.
    gguf_set_val_bool(file, "tokenizer.ggml.add_bos_token", false);
    gguf_set_val_bool(file, "tokenizer.ggml.add_eos_token", false);
    gguf_set_val_str(file, "tokenizer.chat_template", chatTemplate.toUtf8().constData());
    return {};
}

// One tensor's data as the file keeps it: norms in single precision,
// matrices in half precision, query and key rows in llama.cpp's order.
QByteArray converted(const SafetensorsFile::Tensor& tensor, const QString& name, const Dimensions& dimensions)
{
    // Works on a copy of the tensor's values. A tensor that is not a matrix gets zero columns,
    // which matters only to the reordering of query and key matrices.
    std::vector<float> values = tensor.floats();
    const int columns = tensor.shape.size() == 2 ? int(tensor.shape[1]) : 0;
    // Queries and keys are split by different head counts. With an embedding of 576, 9 heads and 3
    // key-value heads, the query matrix has 576 rows and the key matrix 192, which makes 64 rows
    // per head in both.
    if (name.endsWith(u"attn_q.weight"_qs))
        values = LlamaGgufConversion::interleaveRotaryHalves(values, dimensions.heads, columns);
    else if (name.endsWith(u"attn_k.weight"_qs))
        values = LlamaGgufConversion::interleaveRotaryHalves(values, dimensions.keyValueHeads, columns);
    // The same test on the shape picks the type `write` declares in the header. The two must stay
    // in step, or the data's size would no longer match the offsets recorded there.
    if (tensor.shape.size() < 2)
        return QByteArray(reinterpret_cast<const char*>(values.data()), qsizetype(values.size() * sizeof(float)));
    QByteArray halves(qsizetype(values.size() * sizeof(ggml_fp16_t)), Qt::Uninitialized);
    ggml_fp32_to_fp16_row(values.data(), reinterpret_cast<ggml_fp16_t*>(halves.data()), std::int64_t(values.size()));
    return halves;
}

} // namespace

// Within each head, takes rows alternately from the first and the second half, so that the two
// rows rotated together become neighbours. A head of six rows 0 1 2 3 4 5 comes out as 0 3 1 4 2
// 5. The result has the input's size; values and columns are unchanged.
std::vector<float> LlamaGgufConversion::interleaveRotaryHalves(const std::vector<float>& rows, int heads, int columns)
{
    std::vector<float> reordered(rows.size());
    // Expects the rows to divide evenly among the heads and each head to have an even number of
    // them; rows left over are not copied and stay zero. Zero columns give zero rows, so nothing
    // is copied.
    const std::size_t rowCount = columns > 0 ? rows.size() / std::size_t(columns) : 0;
    const std::size_t headRows = heads > 0 ? rowCount / std::size_t(heads) : 0;
    const std::size_t half = headRows / 2;
    for (std::size_t head = 0; head < std::size_t(heads); ++head) {
        for (std::size_t pair = 0; pair < half; ++pair) {
            for (std::size_t side = 0; side < 2; ++side) {
                // With four rows per head, the row for head 1, side 1, pair 0 is read from 4 + 2 +
                // 0 = 6 and placed at 4 + 0 + 1 = 5.
                const std::size_t from = head * headRows + side * half + pair;
                const std::size_t to = head * headRows + pair * 2 + side;
                std::copy_n(rows.begin() + std::ptrdiff_t(from * std::size_t(columns)), columns,
                            reordered.begin() + std::ptrdiff_t(to * std::size_t(columns)));
            }
        }
    }
    return reordered;
}

// An empty result means the tensor has no counterpart here, and `write` leaves it out.
// `model.layers.3.mlp.up_proj.weight` becomes `blk.3.ffn_up.weight`.
QString LlamaGgufConversion::ggufName(const QString& transformersName)
{
    static const QHash<QString, QString> whole{{u"model.embed_tokens.weight"_qs, u"token_embd.weight"_qs},
                                               {u"model.norm.weight"_qs, u"output_norm.weight"_qs},
                                               {u"lm_head.weight"_qs, u"output.weight"_qs}};
    if (const auto it = whole.find(transformersName); it != whole.end())
        return *it;
    static const QHash<QString, QString> inLayer{
        {u"input_layernorm.weight"_qs, u"attn_norm.weight"_qs},
        {u"self_attn.q_proj.weight"_qs, u"attn_q.weight"_qs},
        {u"self_attn.k_proj.weight"_qs, u"attn_k.weight"_qs},
        {u"self_attn.v_proj.weight"_qs, u"attn_v.weight"_qs},
        {u"self_attn.o_proj.weight"_qs, u"attn_output.weight"_qs},
        {u"post_attention_layernorm.weight"_qs, u"ffn_norm.weight"_qs},
        {u"mlp.gate_proj.weight"_qs, u"ffn_gate.weight"_qs},
        {u"mlp.up_proj.weight"_qs, u"ffn_up.weight"_qs},
        {u"mlp.down_proj.weight"_qs, u"ffn_down.weight"_qs}};
    // Anchored at both ends, so the second group is everything after the layer number and has to
    // match a table entry as a whole. A name such as `self_attn.q_proj.bias` is not in the table
    // and gets no GGUF name.
    static const QRegularExpression layer(u"^model\\.layers\\.(\\d+)\\.(.+)$"_qs);
    const QRegularExpressionMatch match = layer.match(transformersName);
    if (!match.hasMatch() || !inLayer.contains(match.captured(2)))
        return {};
    return u"blk."_qs + match.captured(1) + u'.' + inLayer.value(match.captured(2));
}

// Recognises the splitting rule from the steps the tokenizer declares, testing the most telling
// step first. An empty result makes `writeTokenizer` refuse the model, since a wrong rule would
// raise no error but split prompts into other tokens than the model was trained on.
QString LlamaGgufConversion::preTokenizer(const QJsonObject& preTokenizer)
{
    // A single step is wrapped into a list of one, so both forms go through the same tests.
    const bool sequence = preTokenizer.value(u"type"_qs).toString() == u"Sequence"_qs;
    const QJsonArray steps = sequence ? preTokenizer.value(u"pretokenizers"_qs).toArray() : QJsonArray{preTokenizer};
    const auto has = [&steps](const auto& test) {
        return std::any_of(steps.begin(), steps.end(), [&](const QJsonValue& step) { return test(step.toObject()); });
    };
    const auto typed = [](const QJsonObject& step, const char16_t* type) { return step.value(u"type"_qs).toString() == type; };
    // This pattern takes digits in groups of up to three: `12345` splits into `123` and `45`.
    if (has([&](const QJsonObject& step) {
            return typed(step, u"Split")
                   && step.value(u"pattern"_qs).toObject().value(u"Regex"_qs).toString().contains(u"\\p{N}{1,3}"_qs);
        }))
        return u"llama-bpe"_qs;
    // Here every digit stands alone: `2024` becomes four pieces.
    if (has([&](const QJsonObject& step) {
            return typed(step, u"Digits") && step.value(u"individual_digits"_qs).toBool();
        }))
        return u"smollm"_qs;
    // Accepted only as the sole step and with its own splitting expression switched on. Next to
    // another step that the tests above did not recognise, it would describe just part of the
    // splitting.
    if (steps.size() == 1 && typed(steps.first().toObject(), u"ByteLevel")
        && steps.first().toObject().value(u"use_regex"_qs).toBool())
        return u"gpt-2"_qs;
    return {};
}

namespace {

QString readChatTemplate(const LlamaGgufConversion::Sources& sources, const QJsonObject& tokenizerConfig)
{
    // A separate template file takes precedence. If it cannot be read, there is no fallback to the
    // configuration's template: the empty result makes `writeTokenizer` refuse the model.
    if (sources.chatTemplate.isEmpty())
        return tokenizerConfig.value(u"chat_template"_qs).toString();
    QFile file(sources.chatTemplate);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every tensor the index names is in the shard it names.
QString checkIndex(const QString& indexPath, const QStringList& shardPaths, const std::vector<SafetensorsFile>& shards)
{
    // Maps each tensor's name to the bare file name of its shard. An index that cannot be read
    // gives an empty map too, and is refused with the same message.
    const QJsonObject map = readObject(indexPath).value(u"weight_map"_qs).toObject();
    if (map.isEmpty())
        return u"the weights' index names no tensors"_qs;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Compared by file name alone, because the shards' paths carry a directory that the index
        // does not know.
        const auto shard = std::find_if(shardPaths.begin(), shardPaths.end(), [&](const QString& path) {
            return QFileInfo(path).fileName() == it.value().toString();
        });
        // `shards` runs parallel to `shardPaths`, so the position found in one indexes the other.
        // The test for the end has to come first, as it guards that access.
        if (shard == shardPaths.end() || !shards[std::size_t(shard - shardPaths.begin())].find(it.key()))
            return u"the weights lack "_qs + it.key() + u", which the index puts in "_qs + it.value().toString();
    }
    return {};
}

} // namespace

// Checks all sources before it creates a file, then writes header and data to a partial file and
// moves that into place. Returns an empty string on success, otherwise a message for the caller;
// `output` is left alone until the new file is complete.
QString LlamaGgufConversion::write(const Sources& sources, const QString& output)
{
    const QJsonObject config = readObject(sources.config);
    const QJsonObject tokenizer = readObject(sources.tokenizer);
    const QJsonObject tokenizerConfig = readObject(sources.tokenizerConfig);
    if (config.isEmpty() || tokenizer.isEmpty() || tokenizerConfig.isEmpty())
        return u"a configuration or tokenizer file cannot be read"_qs;
    QString error;
    std::vector<SafetensorsFile> shards;
    // Opened in the order of `sources.weights`, which `checkIndex` depends on to pair paths with
    // shards.
    for (const QString& path : sources.weights) {
        std::optional<SafetensorsFile> shard = SafetensorsFile::open(path, error);
        if (!shard)
            return error;
        shards.push_back(std::move(*shard));
    }
    if (shards.empty())
        return u"no weights were given"_qs;
    if (!sources.weightIndex.isEmpty()) {
        if (error = checkIndex(sources.weightIndex, sources.weights, shards); !error.isEmpty())
            return error;
    }

    std::unique_ptr<gguf_context, GgufDeleter> file(gguf_init_empty());
    Dimensions dimensions;
    // Comes before the tokenizer, whose token list must have exactly `dimensions.vocabulary`
    // entries.
    if (error = writeHyperparameters(file.get(), config, dimensions); !error.isEmpty())
        return error;
    if (error = writeTokenizer(file.get(), tokenizer, tokenizerConfig, config, readChatTemplate(sources, tokenizerConfig),
                               dimensions.vocabulary);
        !error.isEmpty())
        return error;

    // The tensors' descriptions go into the header first; their data follows
    // in the same order, each padded to the file's alignment, so no more than
    // one tensor is held converted at a time.
    std::vector<std::pair<const SafetensorsFile::Tensor*, QString>> kept;
    // `kept` stores the addresses of the shards' own tensor entries, so `shards` must neither
    // change nor go away until the data is written.
    for (const SafetensorsFile& shard : shards) {
        for (const SafetensorsFile::Tensor& tensor : shard.tensors()) {
            if (const QString name = ggufName(tensor.name); !name.isEmpty())
                kept.push_back({&tensor, name});
        }
    }
    if (kept.empty())
        return u"the weights hold no tensor of the llama architecture"_qs;
    // Room for one description per tensor and one to spare. With `no_alloc` the context reserves
    // no memory for the values, which would otherwise need the size of the whole model.
    std::unique_ptr<ggml_context, GgmlDeleter> shapes(
        ggml_init({(kept.size() + 1) * ggml_tensor_overhead(), nullptr, /*no_alloc=*/true}));
    for (const auto& [tensor, name] : kept) {
        const ggml_type type = tensor->shape.size() < 2 ? GGML_TYPE_F32 : GGML_TYPE_F16;
        // ggml lists the fastest-varying dimension first, safetensors last: an embedding matrix of
        // shape [49152, 576] is described as {576, 49152}.
        std::vector<std::int64_t> shape(tensor->shape.rbegin(), tensor->shape.rend());
        ggml_tensor* described = ggml_new_tensor(shapes.get(), type, int(shape.size()), shape.data());
        ggml_set_name(described, name.toUtf8().constData());
        // Each tensor's data offset follows from the types and shapes added before it, so the
        // order of these calls fixes the order in which the data must be written.
        gguf_add_tensor(file.get(), described);
    }

    // A file under the final name counts as finished, as `ConversionLock` assumes, so unfinished
    // data is kept under another one.
    const QString partial = output + u".part"_qs;
    if (!gguf_write_to_file(file.get(), QFile::encodeName(partial).constData(), /*only_meta=*/true))
        return u"cannot write "_qs + partial;
    QFile out(partial);
    // Append keeps the header just written; opening with plain `WriteOnly` would truncate it.
    if (!out.open(QIODevice::Append))
        return u"cannot write "_qs + partial;
    static const QByteArray padding(GGUF_DEFAULT_ALIGNMENT, '\0');
    for (const auto& [tensor, name] : kept) {
        const QByteArray bytes = converted(*tensor, name, dimensions);
        // The outer modulo turns a full block of padding into none. At an alignment of 32, 100
        // bytes leave a remainder of 4 and get 28 more, while 2304 bytes leave 0 and get 0 rather
        // than 32.
        const qint64 pad = (GGUF_DEFAULT_ALIGNMENT - bytes.size() % GGUF_DEFAULT_ALIGNMENT) % GGUF_DEFAULT_ALIGNMENT;
        if (out.write(bytes) != bytes.size() || out.write(padding.constData(), pad) != pad)
            return u"cannot write "_qs + partial;
    }
    // Brings out errors still held back by buffering, such as a full disk, before the old output
    // is removed.
    if (!out.flush())
        return u"cannot write "_qs + partial;
    out.close();
    // `QFile::rename` does not overwrite an existing file, so the old one has to go first.
    QFile::remove(output);
    if (!QFile::rename(partial, output))
        return u"cannot move "_qs + partial + u" into place"_qs;
    return {};
}

// Takes a GGUF file, such as one made by `write`, and follows the same scheme of partial file and
// rename. Here too an empty string means success.
QString LlamaGgufConversion::quantize(const QString& input, const QString& output)
{
    const QString partial = output + u".part"_qs;
    llama_model_quantize_params parameters = llama_model_quantize_default_params();
    parameters.ftype = LLAMA_FTYPE_MOSTLY_Q4_K_M;
    // `hardware_concurrency` may return 0 when the count is unknown; one thread is then used.
    parameters.nthread = int(std::max(1u, std::thread::hardware_concurrency()));
    if (llama_model_quantize(QFile::encodeName(input).constData(), QFile::encodeName(partial).constData(), &parameters)
        != 0) {
        // llama.cpp may have written part of the file before it failed.
        QFile::remove(partial);
        return u"llama.cpp could not quantize "_qs + input;
    }
    QFile::remove(output);
    if (!QFile::rename(partial, output))
        return u"cannot move "_qs + partial + u" into place"_qs;
    return {};
}

} // namespace qm::test
