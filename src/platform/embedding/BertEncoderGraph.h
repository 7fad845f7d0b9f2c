// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <string>

namespace qm {

class SafetensorsIndex;

// The ONNX graph of a BERT or XLM-R encoder (the architectures of the MiniLM
// and MPNet-distilled multilingual sentence encoders) whose weights are published as a safetensors file: word,
// position and token-type embeddings, then the configured number of layers of
// multi-head self-attention and a GELU feed-forward, each closed by a layer
// norm. The graph is built in memory whenever the encoder is loaded (it is a
// few kilobytes, and no file of a verified pack). It takes input_ids and
// attention_mask ([rows, tokens], 64-bit; each row padded at its end, its
// padding masked) and gives last_hidden_state ([rows, tokens, width]); every
// token is of type 0, and positions count from 0 (BERT) or from one past the
// padding id (XLM-R, whose layers are BERT's), as for the row alone. Its
// weights are not copied: each constant points at its bytes inside the
// weights file, which lies beside the graph.
class BertEncoderGraph {
public:
    // The graph for this model description (config.json) and weights; none,
    // with the reason in `failure`, when the description is not a BERT
    // encoder this builds, or a weight is missing, not 32-bit float or of
    // another shape than the description gives.
    static std::optional<QByteArray> build(const QJsonObject& configuration, const SafetensorsIndex& weights,
                                           const std::string& weightsFileName, QString* failure = nullptr);

    // The graph for the weights and description at these paths, its weights
    // named by the weights file's name (to be read from its folder); none,
    // with the reason, when it cannot be built.
    static std::optional<QByteArray> fromPublished(const QString& weightsPath, const QString& configurationPath,
                                                   QString* failure = nullptr);
};

} // namespace qm
