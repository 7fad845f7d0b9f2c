// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/embedding/TinyBert.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>

#include <cmath>

namespace qm::test {

namespace {

using Matrix = std::vector<std::vector<double>>;

// Each value is base + spread * sin(seed + 0.37 * i), so it stays within spread of base and is the
// same on every run. The seed mixes the name's length with the number of tensors already stored:
// the 33-letter "embeddings.word_embeddings.weight", added first, gets 33 * 7 + 0 = 231. Renaming
// a tensor or reordering the calls therefore changes the numbers.
void add(std::map<std::string, TinyBert::Weight>& weights, const std::string& name, std::vector<std::int64_t> shape,
         float base = 0.0f, float spread = 0.5f)
{
    std::int64_t count = 1;
    for (const std::int64_t dimension : shape)
        count *= dimension;
    // The shape is moved from here on, so the element count has to be taken before this line.
    TinyBert::Weight weight{std::move(shape), {}};
    const float seed = float(name.size() * 7 + weights.size() * 13);
    for (std::int64_t i = 0; i < count; ++i)
        weight.values.push_back(base + spread * std::sin(seed + 0.37f * float(i)));
    weights[name] = std::move(weight);
}

// rows [n][in] times the transpose of a [out, in] weight, plus its bias.
Matrix dense(const Matrix& rows, const TinyBert::Weight& weight, const TinyBert::Weight& bias)
{
    // Weights are stored [out, in]: the intermediate weight {6, 4} turns rows of 4 values into
    // rows of 6.
    const std::size_t out = std::size_t(weight.shape[0]);
    const std::size_t in = std::size_t(weight.shape[1]);
    Matrix result(rows.size(), std::vector<double>(out));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t o = 0; o < out; ++o) {
            double sum = bias.values[o];
            // The weight is flat and row-major, so output o owns the `in` values from o * in on;
            // with in = 4, output 2 and input 1 meet at index 9.
            for (std::size_t i = 0; i < in; ++i)
                sum += rows[r][i] * weight.values[o * in + i];
            result[r][o] = sum;
        }
    return result;
}

// Normalises each row by itself, with the variance divided by the row's length and not by length -
// 1. The rows come by value, so the caller's matrix stays as it was.
Matrix layerNorm(Matrix rows, const TinyBert::Weight& scale, const TinyBert::Weight& shift)
{
    for (auto& row : rows) {
        double mean = 0, variance = 0;
        for (const double value : row)
            mean += value;
        mean /= double(row.size());
        for (const double value : row)
            variance += (value - mean) * (value - mean);
        variance /= double(row.size());
        // The epsilon sits inside the square root and equals layer_norm_eps in configuration(). A
        // row of equal values has variance 0 and comes out as just the shift, with no division by
        // zero.
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = (row[i] - mean) / std::sqrt(variance + 1e-12) * scale.values[i] + shift.values[i];
    }
    return rows;
}

// Adds element by element for the residual connections; b must be at least as large as a in both
// directions.
Matrix sum(Matrix a, const Matrix& b)
{
    for (std::size_t r = 0; r < a.size(); ++r)
        for (std::size_t i = 0; i < a[r].size(); ++i)
            a[r][i] += b[r][i];
    return a;
}

} // namespace

TinyBert::TinyBert()
{
    add(weights, "embeddings.word_embeddings.weight", {vocabulary, width});
    add(weights, "embeddings.position_embeddings.weight", {positions, width}, 0.0f, 0.2f);
    add(weights, "embeddings.token_type_embeddings.weight", {types, width}, 0.0f, 0.1f);
    // Normalisation scales are centred on 1, here from 0.9 to 1.1, so they vary the normalised
    // values without wiping them out.
    add(weights, "embeddings.LayerNorm.weight", {width}, 1.0f, 0.1f);
    add(weights, "embeddings.LayerNorm.bias", {width}, 0.0f, 0.1f);
    for (int layer = 0; layer < layers; ++layer) {
        // hiddenStates builds the same names and looks them up with at(), which throws for a
        // missing one, so both places must change together.
        const std::string prefix = "encoder.layer." + std::to_string(layer) + '.';
        for (const char* part : {"attention.self.query.", "attention.self.key.", "attention.self.value.",
                                 "attention.output.dense."}) {
            add(weights, prefix + part + "weight", {width, width});
            add(weights, prefix + part + "bias", {width}, 0.0f, 0.1f);
        }
        add(weights, prefix + "intermediate.dense.weight", {inner, width});
        add(weights, prefix + "intermediate.dense.bias", {inner}, 0.0f, 0.1f);
        add(weights, prefix + "output.dense.weight", {width, inner});
        add(weights, prefix + "output.dense.bias", {width}, 0.0f, 0.1f);
        for (const char* norm : {"attention.output.LayerNorm.", "output.LayerNorm."}) {
            add(weights, prefix + norm + "weight", {width}, 1.0f, 0.1f);
            add(weights, prefix + norm + "bias", {width}, 0.0f, 0.1f);
        }
    }
    // A tensor the encoder does not use, as published files carry.
    weights["embeddings.position_ids"] = {{1, positions}, std::vector<float>(positions, 0.0f)};
}

QJsonObject TinyBert::configuration() const
{
    // The sizes come from the constants that shape the weights, but the epsilon is written out
    // again in layerNorm and has to match it.
    return QJsonObject{{u"model_type"_qs, u"bert"_qs},
                       {u"hidden_act"_qs, u"gelu"_qs},
                       {u"hidden_size"_qs, width},
                       {u"num_attention_heads"_qs, heads},
                       {u"num_hidden_layers"_qs, layers},
                       {u"intermediate_size"_qs, inner},
                       {u"vocab_size"_qs, vocabulary},
                       {u"max_position_embeddings"_qs, positions},
                       {u"type_vocab_size"_qs, types},
                       {u"layer_norm_eps"_qs, 1e-12}};
}

// Lays the file out as an 8-byte little-endian header length, the JSON header, then the raw
// values. `type` changes only the label in the header; the data is written as 32-bit floats
// whatever it says.
QByteArray TinyBert::safetensors(const std::string& type) const
{
    QJsonObject header{{u"__metadata__"_qs, QJsonObject{{u"format"_qs, u"pt"_qs}}}};
    QByteArray data;
    // The map yields names in byte order, so the data follows that order and not the order of the
    // add calls. Capitals sort first: "embeddings.LayerNorm.bias" takes bytes 0 to 16 and
    // "embeddings.LayerNorm.weight" 16 to 32.
    for (const auto& [name, weight] : weights) {
        QJsonArray shape;
        for (const std::int64_t dimension : weight.shape)
            shape.append(qint64(dimension));
        // Offsets count from the start of the data section, not of the file, and the end is one
        // past the last byte. The start must be read before the append.
        const qint64 begin = data.size();
        data.append(reinterpret_cast<const char*>(weight.values.data()), qsizetype(weight.values.size() * sizeof(float)));
        header.insert(QString::fromStdString(name),
                      QJsonObject{{u"dtype"_qs, QString::fromStdString(type)},
                                  {u"shape"_qs, shape},
                                  {u"data_offsets"_qs, QJsonArray{begin, qint64(data.size())}}});
    }
    const QByteArray json = QJsonDocument(header).toJson(QJsonDocument::Compact);
    QByteArray file(8, '\0');
    // The length covers the JSON alone, without these 8 bytes.
    qToLittleEndian<quint64>(quint64(json.size()), file.data());
    return file + json + data;
}

// Ids must lie in 0 to 6, there may be at most 8 of them, and the mask needs an entry for each,
// because the vectors are indexed unchecked. No ids give an empty result.
std::vector<std::vector<double>> TinyBert::hiddenStates(const std::vector<std::int64_t>& ids,
                                                        const std::vector<std::int64_t>& mask) const
{
    const auto& w = weights;
    Matrix hidden(ids.size(), std::vector<double>(width));
    // Token id 3 reads its row from index 12 on. Every token takes row 0 of the token type table,
    // as for a single sequence.
    for (std::size_t t = 0; t < ids.size(); ++t)
        for (int i = 0; i < width; ++i)
            hidden[t][std::size_t(i)] = w.at("embeddings.word_embeddings.weight").values[std::size_t(ids[t] * width + i)]
                                        + w.at("embeddings.position_embeddings.weight").values[t * width + std::size_t(i)]
                                        + w.at("embeddings.token_type_embeddings.weight").values[std::size_t(i)];
    hidden = layerNorm(hidden, w.at("embeddings.LayerNorm.weight"), w.at("embeddings.LayerNorm.bias"));
    const int headWidth = width / heads;
    for (int layer = 0; layer < layers; ++layer) {
        const std::string p = "encoder.layer." + std::to_string(layer) + '.';
        const auto denseOf = [&](const Matrix& rows, const std::string& name) {
            return dense(rows, w.at(p + name + "weight"), w.at(p + name + "bias"));
        };
        const Matrix q = denseOf(hidden, "attention.self.query."), k = denseOf(hidden, "attention.self.key."),
                     v = denseOf(hidden, "attention.self.value.");
        // Starts at zero because each head adds into its own columns: with a head width of 2, head
        // 0 fills columns 0 and 1, head 1 columns 2 and 3.
        Matrix context(ids.size(), std::vector<double>(width, 0.0));
        for (int h = 0; h < heads; ++h)
            for (std::size_t t = 0; t < ids.size(); ++t) {
                std::vector<double> scores(ids.size());
                double top = -1e300;
                for (std::size_t u = 0; u < ids.size(); ++u) {
                    double dot = 0;
                    for (int d = 0; d < headWidth; ++d)
                        dot += q[t][std::size_t(h * headWidth + d)] * k[u][std::size_t(h * headWidth + d)];
                    // The penalty drives a masked key's share to zero once any key is unmasked. A
                    // masked position still asks as a query and gets an output row.
                    scores[u] = dot / std::sqrt(double(headWidth)) + (mask[u] ? 0.0 : -10000.0);
                    top = std::max(top, scores[u]);
                }
                double total = 0;
                // Subtracting the top score makes the largest exponential 1, so nothing overflows
                // and the total is at least 1 even when every key is masked. Scores 2 and 0 become
                // 1 and 0.135, hence shares of 0.88 and 0.12.
                for (double& score : scores)
                    total += (score = std::exp(score - top));
                for (std::size_t u = 0; u < ids.size(); ++u)
                    for (int d = 0; d < headWidth; ++d)
                        context[t][std::size_t(h * headWidth + d)] += scores[u] / total * v[u][std::size_t(h * headWidth + d)];
            }
        // The residual is added before normalising, and it is the layer's input, so `hidden` must
        // not be overwritten before this point.
        const Matrix attended = layerNorm(sum(denseOf(context, "attention.output.dense."), hidden),
                                          w.at(p + "attention.output.LayerNorm.weight"),
                                          w.at(p + "attention.output.LayerNorm.bias"));
        Matrix inner = denseOf(attended, "intermediate.dense.");
        // The exact GELU, using erf and not the tanh approximation, to agree with "gelu" in the
        // configuration; 1 becomes about 0.841.
        for (auto& row : inner)
            for (double& x : row)
                x = 0.5 * x * (1.0 + std::erf(x / std::sqrt(2.0)));
        hidden = layerNorm(sum(denseOf(inner, "output.dense."), attended), w.at(p + "output.LayerNorm.weight"),
                           w.at(p + "output.LayerNorm.bias"));
    }
    return hidden;
}

} // namespace qm::test
