// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/TinyWhisperModel.h"

#include <QFile>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace qm::test {

namespace {

// Serialises a complete model file front to back through one Writer: header values, mel filters
// and vocabulary first, then the encoder tensors, then the decoder tensors. The constants below
// feed both the header and the tensor shapes, so the two agree as long as each shape is built from
// them. Nothing is seeked back to or patched, so every length goes out before the data it
// describes. The Writer's random generator is shared by the tensors, which makes their order part
// of the output.
constexpr std::int32_t vocabularySize = 51865; // the multilingual size
constexpr std::int32_t audioContext = 1500;    // 30 s of 10 ms frames after the stride-2 convolution
constexpr std::int32_t textContext = 448;
constexpr std::int32_t width = 16;
constexpr std::int32_t heads = 2;
constexpr std::int32_t layers = 4;
constexpr std::int32_t mels = 80;
constexpr std::int32_t fftBins = 201;
// The text tokens before the first special one (end of text).
constexpr std::int32_t textTokens = 50257;

class Writer {
public:
    explicit Writer(const QString& path) : m_file(path) { m_file.open(QIODevice::WriteOnly | QIODevice::Truncate); }

    // Goes out in the host's own byte order, with no conversion.
    void int32(std::int32_t value) { m_file.write(reinterpret_cast<const char*>(&value), sizeof value); }
    void bytes(const std::string& text) { m_file.write(text.data(), static_cast<qint64>(text.size())); }
    void floats(const std::vector<float>& values)
    {
        m_file.write(reinterpret_cast<const char*>(values.data()), static_cast<qint64>(values.size() * sizeof(float)));
    }
    // Writing only appends, so in the middle of a run this is also the offset of the next write.
    qint64 size() { return m_file.size(); }

    // One tensor: dimensions (innermost first), name, data. Matrices and
    // convolution kernels are float16 (whisper.cpp's convolution needs its
    // kernels so), the rest float32. Layer norm weights are ones, biases
    // zeros, everything else noise.
    void tensor(const std::string& name, std::vector<std::int32_t> shape)
    {
        // Both tests matter: the positional embeddings are two-dimensional but lack the suffix,
        // and the convolution biases {1, width} are biases, so both stay float32.
        const bool half = name.ends_with(".weight") && shape.size() >= 2;
        std::size_t count = 1;
        for (std::int32_t extent : shape)
            count *= static_cast<std::size_t>(extent);
        // The name has no terminator, so its length has to precede it; the extents sit between the
        // two.
        int32(static_cast<std::int32_t>(shape.size()));
        int32(static_cast<std::int32_t>(name.size()));
        int32(half ? 1 : 0);
        for (std::int32_t extent : shape)
            int32(extent);
        bytes(name);
        std::vector<float> values(count, 0.0f);
        // Matches "mlp_ln", "attn_ln", "ln_post" and "decoder.ln"; a new tensor whose name happens
        // to contain "ln" would be filled with ones as well.
        const bool isNorm = name.find("ln") != std::string::npos;
        const bool isBias = name.ends_with(".bias");
        if (isNorm && !isBias) {
            values.assign(count, 1.0f);
        } else if (!isBias) {
            std::normal_distribution<float> noise(0.0f, 0.5f);
            for (float& value : values)
                value = noise(m_random);
        }
        if (half) {
            std::vector<_Float16> halves(values.begin(), values.end());
            m_file.write(reinterpret_cast<const char*>(halves.data()), static_cast<qint64>(halves.size() * sizeof(_Float16)));
        } else {
            floats(values);
        }
    }

private:
    QFile m_file;
    // The fixed seed repeats the same noise on each run; adding or moving a noise tensor changes
    // the values of those after it.
    std::mt19937 m_random{41};
};

void writeHeader(Writer& out)
{
    out.int32(0x67676d6c); // "ggml"
    // Width, heads and layers appear twice, for the encoder after the audio context and for the
    // decoder after the text context.
    for (std::int32_t value : {vocabularySize, audioContext, width, heads, layers, textContext, width, heads, layers, mels})
        out.int32(value);
    // The same code tensor() writes for a float16 tensor.
    out.int32(1); // float16 matrices
    out.int32(mels);
    out.int32(fftBins);
    // Flat filters: each band averages four neighbouring bins.
    std::vector<float> filters(static_cast<std::size_t>(mels * fftBins), 0.0f);
    // Bands start two bins apart and so overlap by two: band 0 takes bins 0-3, band 1 bins 2-5,
    // band 79 bins 158-161. Higher bins feed no band.
    for (std::int32_t band = 0; band < mels; ++band) {
        for (std::int32_t bin = band * 2; bin < band * 2 + 4 && bin < fftBins; ++bin)
            filters[static_cast<std::size_t>(band * fftBins + bin)] = 0.25f;
    }
    out.floats(filters);
    // The text tokens are short words; whisper.cpp names the special tokens
    // after them itself.
    out.int32(textTokens);
    // No id is stored: a word's position is its token number, so the loop must run in order
    // without gaps.
    for (std::int32_t token = 0; token < textTokens; ++token) {
        const std::string word = tinyWhisperWord(token).toStdString();
        out.int32(static_cast<std::int32_t>(word.size()));
        out.bytes(word);
    }
}

void writeBlock(Writer& out, const std::string& prefix, bool cross)
{
    out.tensor(prefix + "mlp_ln.weight", {width});
    out.tensor(prefix + "mlp_ln.bias", {width});
    // Widens 16 to 64; mlp.2 narrows it back, hence the swapped extents.
    out.tensor(prefix + "mlp.0.weight", {width, 4 * width});
    out.tensor(prefix + "mlp.0.bias", {4 * width});
    out.tensor(prefix + "mlp.2.weight", {4 * width, width});
    out.tensor(prefix + "mlp.2.bias", {width});
    for (const char* attention : {"attn", "cross_attn"}) {
        // Only decoder blocks attend to the encoder's output, so encoder blocks skip this group.
        if (std::string(attention) == "cross_attn" && !cross)
            continue;
        out.tensor(prefix + attention + "_ln.weight", {width});
        out.tensor(prefix + attention + "_ln.bias", {width});
        out.tensor(prefix + attention + ".query.weight", {width, width});
        out.tensor(prefix + attention + ".query.bias", {width});
        out.tensor(prefix + attention + ".key.weight", {width, width});
        // The key projection, unlike query, value and out, has no bias tensor.
        out.tensor(prefix + attention + ".value.weight", {width, width});
        out.tensor(prefix + attention + ".value.bias", {width});
        out.tensor(prefix + attention + ".out.weight", {width, width});
        out.tensor(prefix + attention + ".out.bias", {width});
    }
}

} // namespace

// Takes base-26 digits from the lowest up, prepending each: 40000 leaves 12, 4, 7, 2, giving "
// chem". The do-while lets 0 still yield a letter. The token must not be negative.
QString tinyWhisperWord(int token)
{
    QString letters;
    do {
        letters.prepend(QChar(u'a' + token % 26));
        token /= 26;
    } while (token > 0);
    return u' ' + letters;
}

TinyWhisperModelFile writeTinyWhisperModel(const QString& path)
{
    Writer out(path);
    writeHeader(out);
    // Must be read between the header and the first tensor.
    const qint64 firstTensorOffset = out.size();
    out.tensor("encoder.positional_embedding", {width, audioContext});
    out.tensor("encoder.conv1.weight", {3, mels, width});
    // One bias per output channel; the leading extent of 1 stands in for the time axis.
    out.tensor("encoder.conv1.bias", {1, width});
    out.tensor("encoder.conv2.weight", {3, width, width});
    out.tensor("encoder.conv2.bias", {1, width});
    out.tensor("encoder.ln_post.weight", {width});
    out.tensor("encoder.ln_post.bias", {width});
    for (int layer = 0; layer < layers; ++layer)
        writeBlock(out, "encoder.blocks." + std::to_string(layer) + ".", false);
    out.tensor("decoder.positional_embedding", {width, textContext});
    out.tensor("decoder.token_embedding.weight", {width, vocabularySize});
    out.tensor("decoder.ln.weight", {width});
    out.tensor("decoder.ln.bias", {width});
    for (int layer = 0; layer < layers; ++layer)
        writeBlock(out, "decoder.blocks." + std::to_string(layer) + ".", true);
    return {out.size(), firstTensorOffset};
}

} // namespace qm::test
