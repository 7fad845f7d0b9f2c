// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace onnx {
class NodeProto;
}

namespace qm::test {

// Builds small ONNX graphs for tests, whose outputs are known exactly, so a
// test can run the real inference runtime without downloading a model.
class TestGraph {
public:
    enum class Type { float32, int64, int32 };

    TestGraph();
    ~TestGraph();
    TestGraph(TestGraph&&) noexcept;
    TestGraph& operator=(TestGraph&&) noexcept;

    // A graph input or output with a fixed shape (-1 marks a free dimension).
    void addInput(const std::string& name, Type type, const std::vector<std::int64_t>& shape);
    void addOutput(const std::string& name, Type type, const std::vector<std::int64_t>& shape);
    // One node of the standard operator set.
    void addNode(const std::string& op, const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);
    // An attribute of the node added last: one integer, or a list of them.
    void addIntAttribute(const std::string& name, std::int64_t value);
    void addIntsAttribute(const std::string& name, const std::vector<std::int64_t>& values);
    // A float constant held inside the graph.
    void addFloatInitializer(const std::string& name, const std::vector<std::int64_t>& shape,
                             const std::vector<float>& values);
    // A 64-bit integer constant held inside the graph (shapes, axes).
    void addInt64Initializer(const std::string& name, const std::vector<std::int64_t>& shape,
                             const std::vector<std::int64_t>& values);
    // A float constant whose values live in `dataFileName` beside the model
    // (`offset` bytes in); the caller writes that file.
    void addExternalFloatInitializer(const std::string& name, const std::vector<std::int64_t>& shape,
                                     const std::string& dataFileName, std::int64_t offset, std::int64_t length);

    QByteArray serialized() const;
    // Writes the serialized graph to `path`; fails the test when it cannot.
    void writeTo(const QString& path) const;
    // Writes `bytes` to `path`; fails the test when it cannot.
    static void writeBytes(const QString& path, const QByteArray& bytes);

private:
    struct Model;
    onnx::NodeProto* lastNode();

    std::unique_ptr<Model> m_model;
};

} // namespace qm::test
