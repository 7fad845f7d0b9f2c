// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qm {

// Writes an ONNX model file (the protocol-buffer encoding of the format's
// ModelProto) for graphs this application assembles itself, such as an
// encoder whose weights stay in the file they were published in. Only what
// such graphs need is written: typed inputs and outputs, nodes of the
// standard operator set with integer, float and integer-list attributes, and
// constants held inline or read from a file beside the model.
class OnnxGraphWriter {
public:
    enum class ElementType { float32 = 1, int64 = 7 };
    using AttributeValue = std::variant<std::int64_t, float, std::vector<std::int64_t>>;
    struct Attribute {
        std::string name;
        AttributeValue value;
    };

    // An input or output; a negative dimension is a free one, named by `freeName`.
    void addInput(const std::string& name, ElementType type, const std::vector<std::int64_t>& shape,
                  const std::string& freeName = "tokens");
    void addOutput(const std::string& name, ElementType type, const std::vector<std::int64_t>& shape,
                   const std::string& freeName = "tokens");
    void addNode(const std::string& op, const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                 const std::vector<Attribute>& attributes = {});
    // Constants held in the model itself.
    void addFloatConstant(const std::string& name, const std::vector<std::int64_t>& shape, const std::vector<float>& values);
    void addInt64Constant(const std::string& name, const std::vector<std::int64_t>& shape,
                          const std::vector<std::int64_t>& values);
    // A constant whose little-endian bytes are `length` bytes at `offset` of
    // `location`, a file named relative to the model's folder.
    void addExternalConstant(const std::string& name, ElementType type, const std::vector<std::int64_t>& shape,
                             const std::string& location, std::int64_t offset, std::int64_t length);

    // The model file: this graph under the given opset of the standard domain.
    QByteArray serialized(std::int64_t opsetVersion, const std::string& producer) const;

private:
    QByteArray valueInfo(const std::string& name, ElementType type, const std::vector<std::int64_t>& shape,
                         const std::string& freeName) const;

    QByteArray m_nodes;
    QByteArray m_initializers;
    QByteArray m_inputs;
    QByteArray m_outputs;
    int m_nodeCount = 0;
};

} // namespace qm
