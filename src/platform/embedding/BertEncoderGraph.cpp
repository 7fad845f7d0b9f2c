// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/embedding/BertEncoderGraph.h"

#include "platform/embedding/SafetensorsIndex.h"
#include "platform/onnx/OnnxGraphWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cmath>

namespace qm {

namespace {

using Type = OnnxGraphWriter::ElementType;
using Shape = std::vector<std::int64_t>;

constexpr std::int64_t opset = 17; // the first with LayerNormalization
constexpr qint64 maximumConfigurationBytes = 1024 * 1024;
// The additive mask of a padded position: far below any attention score.
constexpr float maskedScore = -10000.0f;

void tell(QString* failure, const QString& reason)
{
    if (failure)
        *failure = reason;
}

struct Dimensions {
    std::int64_t width = 0, layers = 0, heads = 0, inner = 0, vocabulary = 0, positions = 0, types = 0;
    float epsilon = 1e-12f;
    // The position of the first token: 0 for BERT; XLM-R counts from one
    // past its padding id, as the model was trained.
    std::int64_t firstPosition = 0;
};

std::optional<Dimensions> dimensionsOf(const QJsonObject& configuration, QString* failure)
{
    const auto number = [&](const char* key) { return std::int64_t(configuration.value(QLatin1String(key)).toDouble(0)); };
    Dimensions d{number("hidden_size"), number("num_hidden_layers"), number("num_attention_heads"),
                 number("intermediate_size"), number("vocab_size"), number("max_position_embeddings"),
                 number("type_vocab_size"), float(configuration.value(u"layer_norm_eps"_qs).toDouble(1e-12))};
    const QString type = configuration.value(u"model_type"_qs).toString();
    const QString activation = configuration.value(u"hidden_act"_qs).toString();
    const QString positions = configuration.value(u"position_embedding_type"_qs).toString(u"absolute"_qs);
    if ((type != u"bert"_qs && type != u"xlm-roberta"_qs) || activation != u"gelu"_qs || positions != u"absolute"_qs) {
        tell(failure, u"not a BERT or XLM-R encoder with GELU and absolute positions"_qs);
        return std::nullopt;
    }
    if (type == u"xlm-roberta"_qs)
        d.firstPosition = number("pad_token_id") + 1;
    if (d.width < 1 || d.width > 8192 || d.layers < 1 || d.layers > 96 || d.heads < 1 || d.width % d.heads != 0
        || d.inner < 1 || d.vocabulary < 4 || d.positions < d.firstPosition + 3 || d.firstPosition < 0 || d.types < 1
        || !(d.epsilon > 0.0f)) {
        tell(failure, u"the description's dimensions are not usable"_qs);
        return std::nullopt;
    }
    return d;
}

// Adds the nodes of the graph; a weight it cannot take ends the build.
class Builder {
public:
    Builder(const SafetensorsIndex& weights, std::string weightsFile, const Dimensions& dimensions)
        : m_weights(weights), m_file(std::move(weightsFile)), m_d(dimensions)
    {
    }

    std::optional<QByteArray> build(QString* failure)
    {
        addConstants();
        std::string hidden = embeddings();
        for (std::int64_t layer = 0; layer < m_d.layers && m_missing.isEmpty(); ++layer)
            hidden = encoderLayer("encoder.layer." + std::to_string(layer) + '.', hidden);
        m_graph.addNode("Reshape", {hidden, "shape_batch"}, {"last_hidden_state"});
        m_graph.addOutput("last_hidden_state", Type::float32, {-1, -1, m_d.width});
        if (!m_missing.isEmpty()) {
            tell(failure, m_missing);
            return std::nullopt;
        }
        return m_graph.serialized(opset, "quillmarsh");
    }

private:
    // The weight under `name`, as a constant read from the weights file.
    std::string weight(const std::string& name, const Shape& shape)
    {
        const SafetensorsIndex::Tensor* tensor = m_weights.find(name);
        if (!tensor || tensor->type != "F32" || tensor->shape != shape) {
            if (m_missing.isEmpty())
                m_missing = u"the weight %1 is missing or not a 32-bit float tensor of the described shape"_qs.arg(
                    QString::fromStdString(name));
            return name;
        }
        m_graph.addExternalConstant(name, Type::float32, shape, m_file, tensor->offset, tensor->length);
        return name;
    }

    std::string next(const std::string& stem) { return stem + '_' + std::to_string(m_count++); }

    std::string node(const std::string& op, const std::vector<std::string>& inputs,
                     const std::vector<OnnxGraphWriter::Attribute>& attributes = {})
    {
        const std::string out = next(op);
        m_graph.addNode(op, inputs, {out}, attributes);
        return out;
    }

    void addConstants()
    {
        const std::int64_t headWidth = m_d.width / m_d.heads;
        m_graph.addInput("input_ids", Type::int64, {-1, -1});
        m_graph.addInput("attention_mask", Type::int64, {-1, -1});
        m_graph.addInt64Constant("zero", {}, {0});
        m_graph.addInt64Constant("one", {}, {1});
        m_graph.addInt64Constant("first_position", {}, {m_d.firstPosition});
        m_graph.addInt64Constant("shape_rows", {2}, {-1, m_d.width});
        m_graph.addInt64Constant("heads_and_width", {2}, {m_d.heads, headWidth});
        m_graph.addInt64Constant("width", {1}, {m_d.width});
        // [rows, 1, 1, tokens]: a row's mask over the keys, for every head and query.
        m_graph.addInt64Constant("shape_mask", {4}, {0, 1, 1, -1});
        // [rows, tokens, heads, head width] and [rows, tokens, width], from the inputs' shape.
        m_graph.addNode("Shape", {"input_ids"}, {"shape_input"});
        m_graph.addNode("Concat", {"shape_input", "heads_and_width"}, {"shape_heads"}, {{"axis", std::int64_t(0)}});
        m_graph.addNode("Concat", {"shape_input", "width"}, {"shape_batch"}, {{"axis", std::int64_t(0)}});
        m_graph.addFloatConstant("unit", {}, {1.0f});
        m_graph.addFloatConstant("half", {}, {0.5f});
        m_graph.addFloatConstant("root_two", {}, {float(std::sqrt(2.0))});
        m_graph.addFloatConstant("masked", {}, {maskedScore});
        m_graph.addFloatConstant("score_scale", {}, {float(1.0 / std::sqrt(double(headWidth)))});
    }

    std::string layerNorm(const std::string& input, const std::string& prefix)
    {
        return node("LayerNormalization",
                    {input, weight(prefix + "weight", {m_d.width}), weight(prefix + "bias", {m_d.width})},
                    {{"axis", std::int64_t(-1)}, {"epsilon", m_d.epsilon}});
    }

    std::string dense(const std::string& input, const std::string& prefix, std::int64_t out, std::int64_t in)
    {
        return node("Gemm", {input, weight(prefix + "weight", {out, in}), weight(prefix + "bias", {out})},
                    {{"transB", std::int64_t(1)}});
    }

    // [rows × tokens, width]: word + position + type-0 embeddings, normalised.
    // Also makes "mask_bias", the additive attention mask over each row's key
    // positions. Rows are padded at their end, so the positions of a row's
    // tokens are those of the row run alone.
    std::string embeddings()
    {
        const std::string words
            = node("Gather", {weight("embeddings.word_embeddings.weight", {m_d.vocabulary, m_d.width}), "input_ids"});
        const std::string count = node("Gather", {"shape_input", "one"}, {{"axis", std::int64_t(0)}});
        const std::string positions = node(
            "Gather", {weight("embeddings.position_embeddings.weight", {m_d.positions, m_d.width}),
                       node("Range", {"first_position", node("Add", {count, "first_position"}), "one"})});
        const std::string type = node(
            "Gather", {weight("embeddings.token_type_embeddings.weight", {m_d.types, m_d.width}), "zero"});
        const std::string sum = node("Reshape", {node("Add", {node("Add", {words, positions}), type}), "shape_rows"});
        const std::string mask = node("Cast", {"attention_mask"}, {{"to", std::int64_t(Type::float32)}});
        m_graph.addNode("Reshape", {node("Mul", {node("Sub", {"unit", mask}), "masked"}), "shape_mask"}, {"mask_bias"});
        return layerNorm(sum, "embeddings.LayerNorm.");
    }

    // [rows, heads, tokens, head width], or [rows, heads, head width, tokens] for keys.
    std::string heads(const std::string& rows, const std::vector<std::int64_t>& order)
    {
        return node("Transpose", {node("Reshape", {rows, "shape_heads"})}, {{"perm", order}});
    }

    std::string encoderLayer(const std::string& prefix, const std::string& input)
    {
        const std::string attention = prefix + "attention.";
        const std::string query = heads(dense(input, attention + "self.query.", m_d.width, m_d.width), {0, 2, 1, 3});
        const std::string key = heads(dense(input, attention + "self.key.", m_d.width, m_d.width), {0, 2, 3, 1});
        const std::string value = heads(dense(input, attention + "self.value.", m_d.width, m_d.width), {0, 2, 1, 3});
        const std::string scores
            = node("Add", {node("Mul", {node("MatMul", {query, key}), "score_scale"}), "mask_bias"});
        const std::string weights = node("Softmax", {scores}, {{"axis", std::int64_t(-1)}});
        const std::string context = node(
            "Reshape", {node("Transpose", {node("MatMul", {weights, value})}, {{"perm", std::vector<std::int64_t>{0, 2, 1, 3}}}),
                        "shape_rows"});
        const std::string attended = layerNorm(
            node("Add", {dense(context, attention + "output.dense.", m_d.width, m_d.width), input}),
            attention + "output.LayerNorm.");
        const std::string inner = dense(attended, prefix + "intermediate.dense.", m_d.inner, m_d.width);
        return layerNorm(node("Add", {dense(gelu(inner), prefix + "output.dense.", m_d.width, m_d.inner), attended}),
                         prefix + "output.LayerNorm.");
    }

    // x * 0.5 * (1 + erf(x / sqrt 2)), the exact GELU the encoders use.
    std::string gelu(const std::string& x)
    {
        const std::string erf = node("Erf", {node("Div", {x, "root_two"})});
        return node("Mul", {node("Mul", {x, node("Add", {erf, "unit"})}), "half"});
    }

    const SafetensorsIndex& m_weights;
    std::string m_file;
    Dimensions m_d;
    OnnxGraphWriter m_graph;
    int m_count = 0;
    QString m_missing;
};

} // namespace

std::optional<QByteArray> BertEncoderGraph::build(const QJsonObject& configuration, const SafetensorsIndex& weights,
                                                  const std::string& weightsFileName, QString* failure)
{
    const auto dimensions = dimensionsOf(configuration, failure);
    if (!dimensions)
        return std::nullopt;
    return Builder(weights, weightsFileName, *dimensions).build(failure);
}

std::optional<QByteArray> BertEncoderGraph::fromPublished(const QString& weightsPath, const QString& configurationPath,
                                                          QString* failure)
{
    QFile configurationFile(configurationPath);
    if (!configurationFile.open(QIODevice::ReadOnly) || configurationFile.size() > maximumConfigurationBytes) {
        tell(failure, u"the model description cannot be read: "_qs + configurationPath);
        return std::nullopt;
    }
    const QJsonDocument configuration = QJsonDocument::fromJson(configurationFile.readAll());
    const auto weights = SafetensorsIndex::read(weightsPath, failure);
    if (!weights)
        return std::nullopt;
    return build(configuration.object(), *weights, QFileInfo(weightsPath).fileName().toStdString(), failure);
}

} // namespace qm
