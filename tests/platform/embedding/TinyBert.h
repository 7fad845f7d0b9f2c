// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qm::test {

// A BERT encoder small enough to compute by hand: its description, weights
// made from a fixed formula, the safetensors file holding them, and the
// encoder's output computed directly from the weights in double precision.
struct TinyBert {
    static constexpr int width = 4, heads = 2, layers = 2, inner = 6, vocabulary = 7, positions = 8, types = 2;

    struct Weight {
        std::vector<std::int64_t> shape;
        std::vector<float> values;
    };

    TinyBert();

    QJsonObject configuration() const;
    // The weights as a safetensors file; `type` names every tensor's element
    // type in the header (a wrong one makes the file a lie the reader must catch).
    QByteArray safetensors(const std::string& type = "F32") const;
    // last_hidden_state of one sequence, [tokens][width]; `mask` 0 leaves a
    // position out as a key of the attention.
    std::vector<std::vector<double>> hiddenStates(const std::vector<std::int64_t>& ids,
                                                  const std::vector<std::int64_t>& mask) const;

    std::map<std::string, Weight> weights;
};

} // namespace qm::test
