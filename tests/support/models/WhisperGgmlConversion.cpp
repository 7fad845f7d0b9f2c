// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/models/WhisperGgmlConversion.h"

#include "support/models/SafetensorsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <ggml.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace qm::test {
namespace {

// Converts a Whisper checkpoint and its three JSON files into one ggml file. The write() method
// parses the inputs, then streams the dimensions, mel filters, vocabulary and tensors through one
// GgmlWriter. The output has no section table, so the order of these calls is the format and each
// section must give its own counts before its data. Tensors are renamed by ggmlName, sorted by
// checkpointRank and written one at a time. Helpers that can reject their input return an error
// text, where an empty string means success, while failed disk writes are remembered in the writer
// and checked once at the end.
constexpr std::int32_t ggmlMagic = 0x67676d6c;

// An unopenable file, malformed JSON and a top-level value that is not an object all give an empty
// object, so the caller needs only one isEmpty() check.
QJsonObject readObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// GPT-2's reversible map of bytes to printable characters, inverted: the
// vocabulary file spells each token's bytes with these characters.
QHash<char32_t, char> printableToByte()
{
    // These three ranges are the bytes that stand for themselves. The gaps between them (0 to 32,
    // 127 to 160, and 173) are the bytes that need a substitute character.
    std::vector<int> bytes;
    for (int b = '!'; b <= '~'; ++b)
        bytes.push_back(b);
    for (int b = 0xA1; b <= 0xAC; ++b)
        bytes.push_back(b);
    for (int b = 0xAE; b <= 0xFF; ++b)
        bytes.push_back(b);
    QHash<char32_t, char> map;
    for (int b : bytes)
        map.insert(char32_t(b), char(b));
    // The remaining bytes take code points from 256 upwards in ascending byte order. Byte 0
    // becomes 256, the space (byte 32) becomes 288, and byte 127 becomes 289 because it is the
    // 34th byte without a character of its own. The loop must therefore run in ascending order, or
    // the substitutes would shift.
    int extra = 0;
    for (int b = 0; b < 256; ++b) {
        if (std::find(bytes.begin(), bytes.end(), b) == bytes.end())
            map.insert(char32_t(256 + extra++), char(b));
    }
    return map;
}

// Writes values in the host's byte order with no padding or separators. A short write sets a flag
// that is never cleared, so callers can issue many writes and test failed() once when they are
// done. The QFile is borrowed and must outlive the writer.
class GgmlWriter {
public:
    explicit GgmlWriter(QFile& file) : m_file(file) {}

    void int32(std::int32_t value) { raw(&value, sizeof value); }
    void raw(const void* data, qint64 size)
    {
        if (m_file.write(static_cast<const char*>(data), size) != size)
            m_failed = true;
    }
    bool failed() const { return m_failed; }

private:
    QFile& m_file;
    bool m_failed = false;
};

// Writes the magic number and eleven 32-bit fields. They carry no names, so a reader tells them
// apart by position alone. The d_model value goes out twice, once in the encoder's group and once
// in the decoder's.
void writeDimensions(GgmlWriter& out, const QJsonObject& config)
{
    // A key that is absent or not a number yields 0 here and raises no error.
    const auto field = [&](const char* key) { return std::int32_t(config.value(QLatin1String(key)).toInt()); };
    // isDouble() holds for any JSON number, so a max_length that is missing or null falls back to
    // max_target_positions.
    const std::int32_t textContext =
        config.value(u"max_length"_qs).isDouble() ? field("max_length") : field("max_target_positions");
    out.int32(ggmlMagic);
    out.int32(field("vocab_size"));
    out.int32(field("max_source_positions"));
    out.int32(field("d_model"));
    out.int32(field("encoder_attention_heads"));
    out.int32(field("encoder_layers"));
    out.int32(textContext);
    out.int32(field("d_model"));
    out.int32(field("decoder_attention_heads"));
    out.int32(field("decoder_layers"));
    out.int32(field("num_mel_bins"));
    out.int32(1); // matrices in half precision
}

QString writeMelFilters(GgmlWriter& out, const QJsonObject& preprocessor)
{
    const QJsonArray rows = preprocessor.value(u"mel_filters"_qs).toArray();
    if (rows.isEmpty() || rows.first().toArray().isEmpty())
        return u"the preprocessor configuration has no mel filters"_qs;
    out.int32(std::int32_t(rows.size()));
    // The column count comes from the first row and is written once, so the rows are expected to
    // be equally long. For 80 rows of 201 weights the header is 80, 201, followed by 16,080 floats
    // in row order.
    out.int32(std::int32_t(rows.first().toArray().size()));
    for (const QJsonValue row : rows) {
        for (const QJsonValue weight : row.toArray()) {
            const float value = float(weight.toDouble());
            out.raw(&value, sizeof value);
        }
    }
    return {};
}

QString writeVocabulary(GgmlWriter& out, const QJsonObject& vocabulary)
{
    // The end-of-text token is left out, as whisper.cpp's converters leave it
    // out: whisper.cpp numbers the special tokens itself, after the text ones.
    std::map<int, QString> byId;
    // The ids themselves are not written: a token's place in the file is all that conveys its id.
    // Collecting into a map ordered by id gives that order, whatever order the JSON object
    // iterates in.
    for (auto it = vocabulary.begin(); it != vocabulary.end(); ++it) {
        if (it.key() != u"<|endoftext|>"_qs)
            byId[it.value().toInt()] = it.key();
    }
    const QHash<char32_t, char> bytes = printableToByte();
    out.int32(std::int32_t(byId.size()));
    for (const auto& [id, token] : byId) {
        QByteArray text;
        for (const char32_t character : token.toUcs4()) {
            if (!bytes.contains(character))
                return u"token "_qs + QString::number(id) + u" has a character outside the byte map"_qs;
            text.append(bytes.value(character));
        }
        // The length counts decoded bytes, not characters of the JSON spelling. A token of one
        // substitute character followed by "the" has length 4.
        out.int32(std::int32_t(text.size()));
        out.raw(text.constData(), text.size());
    }
    return {};
}

// Dimensions is the count after writeTensor has reshaped the tensor. The convolution biases have
// two dimensions by then, so the size test alone would miss them and they are listed by name.
bool staysSinglePrecision(const QString& name, std::size_t dimensions)
{
    return dimensions < 2 || name == u"encoder.conv1.bias"_qs || name == u"encoder.conv2.bias"_qs
           || name == u"encoder.positional_embedding"_qs || name == u"decoder.positional_embedding"_qs;
}

// Writes one record: dimension count, name length, element type, dimensions, name bytes, then the
// values. The type field and the branch that writes the data both follow the same flag, so a
// reader can work out the data's size from the header.
void writeTensor(GgmlWriter& out, const QString& name, std::vector<std::int64_t> shape, const float* values)
{
    // Dimensions of length one are dropped wherever they stand. This leaves the element count
    // unchanged, and it happens before the convolution biases gain their trailing 1.
    std::erase(shape, 1);
    if (name == u"encoder.conv1.bias"_qs || name == u"encoder.conv2.bias"_qs)
        shape.push_back(1); // whisper.cpp reads the convolution biases as [n, 1]
    const bool single = staysSinglePrecision(name, shape.size());
    const QByteArray written = name.toUtf8();
    out.int32(std::int32_t(shape.size()));
    out.int32(std::int32_t(written.size()));
    out.int32(single ? 0 : 1);
    // Dimensions go out innermost first, the reverse of the row-major shape, while the values keep
    // their order. A bias of shape [512, 1] is written as 1, 512.
    for (auto dimension = shape.rbegin(); dimension != shape.rend(); ++dimension)
        out.int32(std::int32_t(*dimension));
    out.raw(written.constData(), written.size());
    std::int64_t count = 1;
    for (const std::int64_t dimension : shape)
        count *= dimension;
    if (single) {
        out.raw(values, count * qint64(sizeof(float)));
        return;
    }
    std::vector<ggml_fp16_t> halves(static_cast<std::size_t>(count));
    ggml_fp32_to_fp16_row(values, halves.data(), count);
    out.raw(halves.data(), count * qint64(sizeof(ggml_fp16_t)));
}

// Where a tensor stands in OpenAI's own checkpoints, which whisper.cpp's
// published files follow: each module's own tensors before its children's,
// children in the order the network declares them.
int checkpointRank(const QString& name)
{
    static const QStringList blockOrder{
        u"attn.query.weight"_qs,       u"attn.query.bias"_qs,       u"attn.key.weight"_qs,
        u"attn.value.weight"_qs,       u"attn.value.bias"_qs,       u"attn.out.weight"_qs,
        u"attn.out.bias"_qs,           u"attn_ln.weight"_qs,        u"attn_ln.bias"_qs,
        u"cross_attn.query.weight"_qs, u"cross_attn.query.bias"_qs, u"cross_attn.key.weight"_qs,
        u"cross_attn.value.weight"_qs, u"cross_attn.value.bias"_qs, u"cross_attn.out.weight"_qs,
        u"cross_attn.out.bias"_qs,     u"cross_attn_ln.weight"_qs,  u"cross_attn_ln.bias"_qs,
        u"mlp.0.weight"_qs,            u"mlp.0.bias"_qs,            u"mlp.2.weight"_qs,
        u"mlp.2.bias"_qs,              u"mlp_ln.weight"_qs,         u"mlp_ln.bias"_qs,
    };
    static const QStringList encoderHead{u"encoder.positional_embedding"_qs, u"encoder.conv1.weight"_qs,
                                         u"encoder.conv1.bias"_qs, u"encoder.conv2.weight"_qs,
                                         u"encoder.conv2.bias"_qs};
    static const QStringList decoderHead{u"decoder.positional_embedding"_qs, u"decoder.token_embedding.weight"_qs};
    // A block's 24 entries fit within its 100 ranks, and the stacks are a million apart, so the
    // groups do not overlap. For example, encoder.blocks.3.attn.query.bias ranks 10 + 300 + 1 =
    // 311, and decoder.blocks.0.cross_attn.query.weight ranks 1,000,000 + 10 + 0 + 9 = 1,000,019.
    constexpr int perBlock = 100;
    constexpr int perStack = 1'000'000;
    const bool decoder = name.startsWith(u"decoder."_qs);
    const int stack = decoder ? perStack : 0;
    const QStringList& head = decoder ? decoderHead : encoderHead;
    if (head.contains(name))
        return stack + int(head.indexOf(name));
    const QStringList parts = name.split(u'.');
    if (parts.size() > 3 && parts.at(1) == u"blocks"_qs) {
        const QString inBlock = parts.mid(3).join(u'.');
        return stack + 10 + parts.at(2).toInt() * perBlock + int(blockOrder.indexOf(inBlock));
    }
    // The final layer norms: weight, then bias.
    return stack + perStack / 2 + (name.endsWith(u".bias"_qs) ? 1 : 0);
}

} // namespace

QString WhisperGgmlConversion::ggmlName(const QString& transformersName)
{
    static const QHash<QString, QString> renamed{
        {u"self_attn.k_proj"_qs, u"attn.key"_qs},
        {u"self_attn.q_proj"_qs, u"attn.query"_qs},
        {u"self_attn.v_proj"_qs, u"attn.value"_qs},
        {u"self_attn.out_proj"_qs, u"attn.out"_qs},
        {u"self_attn_layer_norm"_qs, u"attn_ln"_qs},
        {u"encoder_attn.q_proj"_qs, u"cross_attn.query"_qs},
        {u"encoder_attn.k_proj"_qs, u"cross_attn.key"_qs},
        {u"encoder_attn.v_proj"_qs, u"cross_attn.value"_qs},
        {u"encoder_attn.out_proj"_qs, u"cross_attn.out"_qs},
        {u"encoder_attn_layer_norm"_qs, u"cross_attn_ln"_qs},
        {u"fc1"_qs, u"mlp.0"_qs},
        {u"fc2"_qs, u"mlp.2"_qs},
        {u"final_layer_norm"_qs, u"mlp_ln"_qs},
        {u"encoder.layer_norm.bias"_qs, u"encoder.ln_post.bias"_qs},
        {u"encoder.layer_norm.weight"_qs, u"encoder.ln_post.weight"_qs},
        {u"encoder.embed_positions.weight"_qs, u"encoder.positional_embedding"_qs},
        {u"decoder.layer_norm.bias"_qs, u"decoder.ln.bias"_qs},
        {u"decoder.layer_norm.weight"_qs, u"decoder.ln.weight"_qs},
        {u"decoder.embed_positions.weight"_qs, u"decoder.positional_embedding"_qs},
        {u"decoder.embed_tokens.weight"_qs, u"decoder.token_embedding.weight"_qs},
    };
    if (transformersName == u"proj_out.weight"_qs)
        return {};
    QStringList parts = transformersName.split(u'.');
    if (parts.size() < 2 || parts.first() != u"model"_qs)
        return {};
    parts.removeFirst();
    // More than four parts guarantees that a module name remains between the layer number and the
    // final weight or bias. A module missing from the table gives an empty name, which makes
    // write() skip the tensor.
    if (parts.size() > 4 && parts.at(1) == u"layers"_qs) {
        // encoder.layers.3.self_attn.q_proj.weight -> encoder.blocks.3.attn.query.weight
        const QString module = parts.mid(3, parts.size() - 4).join(u'.');
        if (!renamed.contains(module))
            return {};
        return QStringList{parts.at(0), u"blocks"_qs, parts.at(2), renamed.value(module), parts.last()}.join(u'.');
    }
    const QString whole = parts.join(u'.');
    // Outside the layers, a name missing from the table passes through unchanged, as
    // encoder.conv1.weight does.
    return renamed.value(whole, whole);
}

QString WhisperGgmlConversion::write(const Sources& sources, const QString& output)
{
    const QJsonObject config = readObject(sources.config);
    const QJsonObject vocabulary = readObject(sources.vocabulary);
    const QJsonObject preprocessor = readObject(sources.preprocessor);
    if (config.isEmpty() || vocabulary.isEmpty() || preprocessor.isEmpty())
        return u"a configuration or vocabulary file cannot be read"_qs;
    QString error;
    const std::optional<SafetensorsFile> weights = SafetensorsFile::open(sources.weights, error);
    if (!weights)
        return error;

    // An error before the final move leaves any earlier output untouched. A leftover partial file
    // does no harm to the next run, because opening it truncates it.
    const QString partial = output + u".part"_qs;
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return u"cannot write "_qs + partial;
    GgmlWriter out(file);
    writeDimensions(out, config);
    if (error = writeMelFilters(out, preprocessor); !error.isEmpty())
        return error;
    if (error = writeVocabulary(out, vocabulary); !error.isEmpty())
        return error;
    std::vector<std::pair<int, const SafetensorsFile::Tensor*>> ordered;
    for (const SafetensorsFile::Tensor& tensor : weights->tensors()) {
        if (const QString name = ggmlName(tensor.name); !name.isEmpty())
            ordered.push_back({checkpointRank(name), &tensor});
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The result of floats() lives until the end of this statement, so the pointer stays valid
    // throughout the call. Converting inside the loop also avoids holding every tensor's floats at
    // once.
    for (const auto& [rank, tensor] : ordered)
        writeTensor(out, ggmlName(tensor->name), tensor->shape, tensor->floats().data());
    // QFile buffers its writes, so a full disk may only show up at the flush. Both checks must
    // pass before the old output is removed.
    if (out.failed() || !file.flush())
        return u"cannot write "_qs + partial;
    file.close();
    // QFile::rename does not overwrite an existing file, so the old output has to go first. The
    // result of remove() is ignored because having no earlier output is normal.
    QFile::remove(output);
    if (!QFile::rename(partial, output))
        return u"cannot move "_qs + partial + u" into place"_qs;
    return {};
}

} // namespace qm::test
