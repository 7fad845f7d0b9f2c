// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/support/TestGraph.h"

#include <onnx/onnx_pb.h>

#include <gtest/gtest.h>

#include <QFile>

namespace qm::test {

namespace {

// Assembles an ONNX model as a protobuf message in memory and hands it out as bytes or as a file.
// The constructor fills in the model's versions and graph name, and the add methods then append to
// that one graph. Attributes go to the node added last, so they must follow its addNode call.
// Names that link nodes, inputs and constants are stored as given, without a check that they
// match. Serializing only reads the message, so a graph can be extended and written again.
int elementType(TestGraph::Type type)
{
    switch (type) {
    case TestGraph::Type::float32:
        return onnx::TensorProto::FLOAT;
    case TestGraph::Type::int64:
        return onnx::TensorProto::INT64;
    case TestGraph::Type::int32:
        return onnx::TensorProto::INT32;
    }
    // Reached only by a value outside the three enumerators; leaving out a default case lets the
    // compiler warn when a new enumerator is not handled.
    return onnx::TensorProto::UNDEFINED;
}

// Fills an entry that the graph already owns. A shape of {-1, 3} becomes a dimension named "n"
// followed by a fixed 3.
void describe(onnx::ValueInfoProto* value, const std::string& name, TestGraph::Type type,
              const std::vector<std::int64_t>& shape)
{
    value->set_name(name);
    onnx::TypeProto_Tensor* tensor = value->mutable_type()->mutable_tensor_type();
    tensor->set_elem_type(elementType(type));
    // Creates the shape even when the list is empty, which declares a scalar; without a shape
    // field the rank would be unknown.
    onnx::TensorShapeProto* tensorShape = tensor->mutable_shape();
    for (std::int64_t dimension : shape) {
        // Free dimensions all get the same name, and one name stands for one size in ONNX, so {-1,
        // -1} describes two equal dimensions.
        if (dimension < 0)
            tensorShape->add_dim()->set_dim_param("n");
        else
            tensorShape->add_dim()->set_dim_value(dimension);
    }
}

// Appends a constant that has a type and a shape but no values yet. The caller adds them inline or
// points to a file; the graph keeps ownership of the tensor.
onnx::TensorProto* floatTensor(onnx::GraphProto* graph, const std::string& name, const std::vector<std::int64_t>& shape)
{
    onnx::TensorProto* tensor = graph->add_initializer();
    tensor->set_name(name);
    tensor->set_data_type(onnx::TensorProto::FLOAT);
    for (std::int64_t dimension : shape)
        tensor->add_dims(dimension);
    return tensor;
}

void addEntry(onnx::TensorProto* tensor, const std::string& key, const std::string& value)
{
    onnx::StringStringEntryProto* entry = tensor->add_external_data();
    entry->set_key(key);
    entry->set_value(value);
}

} // namespace

// Wraps the protobuf message so that the header needs no ONNX include.
struct TestGraph::Model {
    onnx::ModelProto proto;
};

TestGraph::TestGraph()
    : m_model(std::make_unique<Model>())
{
    m_model->proto.set_ir_version(8);
    m_model->proto.set_producer_name("quillmarsh-tests");
    onnx::OperatorSetIdProto* opset = m_model->proto.add_opset_import();
    opset->set_domain("");
    // The version decides how operators are read. From 13 on, for example, Squeeze and Unsqueeze
    // take their axes as an int64 input and not as an attribute.
    opset->set_version(13);
    m_model->proto.mutable_graph()->set_name("test");
}

// The destructor and the moves are defined here because unique_ptr needs the complete Model to
// delete it. A moved-from graph holds no model and may only be destroyed or assigned to.
TestGraph::~TestGraph() = default;
TestGraph::TestGraph(TestGraph&&) noexcept = default;
TestGraph& TestGraph::operator=(TestGraph&&) noexcept = default;

void TestGraph::addInput(const std::string& name, Type type, const std::vector<std::int64_t>& shape)
{
    describe(m_model->proto.mutable_graph()->add_input(), name, type, shape);
}

void TestGraph::addOutput(const std::string& name, Type type, const std::vector<std::int64_t>& shape)
{
    describe(m_model->proto.mutable_graph()->add_output(), name, type, shape);
}

void TestGraph::addNode(const std::string& op, const std::vector<std::string>& inputs,
                        const std::vector<std::string>& outputs)
{
    onnx::NodeProto* node = m_model->proto.mutable_graph()->add_node();
    node->set_op_type(op);
    // The node is already counted at this point, so an Add followed by a Mul are named Add_1 and
    // Mul_2, and the number keeps names of equal operators apart.
    node->set_name(op + "_" + std::to_string(m_model->proto.graph().node_size()));
    for (const std::string& input : inputs)
        node->add_input(input);
    for (const std::string& output : outputs)
        node->add_output(output);
}

void TestGraph::addIntAttribute(const std::string& name, std::int64_t value)
{
    onnx::AttributeProto* attribute = lastNode()->add_attribute();
    attribute->set_name(name);
    // Readers choose the value field by this type, so it has to match the setter used below.
    attribute->set_type(onnx::AttributeProto::INT);
    attribute->set_i(value);
}

void TestGraph::addIntsAttribute(const std::string& name, const std::vector<std::int64_t>& values)
{
    onnx::AttributeProto* attribute = lastNode()->add_attribute();
    attribute->set_name(name);
    attribute->set_type(onnx::AttributeProto::INTS);
    for (std::int64_t value : values)
        attribute->add_ints(value);
}

onnx::NodeProto* TestGraph::lastNode()
{
    onnx::GraphProto* graph = m_model->proto.mutable_graph();
    EXPECT_GT(graph->node_size(), 0) << "an attribute needs a node";
    return graph->mutable_node(graph->node_size() - 1);
}

// The values are appended flat, last dimension fastest, and their number is not compared with the
// shape: {2, 3} needs six of them.
void TestGraph::addFloatInitializer(const std::string& name, const std::vector<std::int64_t>& shape,
                                    const std::vector<float>& values)
{
    onnx::TensorProto* tensor = floatTensor(m_model->proto.mutable_graph(), name, shape);
    for (float value : values)
        tensor->add_float_data(value);
}

void TestGraph::addInt64Initializer(const std::string& name, const std::vector<std::int64_t>& shape,
                                    const std::vector<std::int64_t>& values)
{
    // Built by hand because floatTensor would mark the tensor as FLOAT, while int64_data belongs
    // to INT64.
    onnx::TensorProto* tensor = m_model->proto.mutable_graph()->add_initializer();
    tensor->set_name(name);
    tensor->set_data_type(onnx::TensorProto::INT64);
    for (std::int64_t dimension : shape)
        tensor->add_dims(dimension);
    for (std::int64_t value : values)
        tensor->add_int64_data(value);
}

void TestGraph::addExternalFloatInitializer(const std::string& name, const std::vector<std::int64_t>& shape,
                                            const std::string& dataFileName, std::int64_t offset, std::int64_t length)
{
    onnx::TensorProto* tensor = floatTensor(m_model->proto.mutable_graph(), name, shape);
    // Tells the reader to take the values from the file named in the entries below, since none are
    // stored inline.
    tensor->set_data_location(onnx::TensorProto::EXTERNAL);
    addEntry(tensor, "location", dataFileName);
    addEntry(tensor, "offset", std::to_string(offset));
    // Entries are pairs of strings, so numbers go in as text. The length is in bytes: a {2, 3}
    // float tensor takes 24.
    addEntry(tensor, "length", std::to_string(length));
}

QByteArray TestGraph::serialized() const
{
    const std::string bytes = m_model->proto.SerializeAsString();
    // The size is passed explicitly because the serialized message may contain zero bytes, and the
    // data is copied because the string is local.
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

void TestGraph::writeTo(const QString& path) const
{
    writeBytes(path, serialized());
}

// The ASSERT macros return from this function only, which is why it returns void; a calling test
// is marked as failed but runs on.
void TestGraph::writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace qm::test
