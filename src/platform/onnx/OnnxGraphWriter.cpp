// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/onnx/OnnxGraphWriter.h"

#include <cstring>

namespace qm {

namespace {

// Field numbers of the format's schema (onnx.proto).
namespace field {
constexpr int modelIrVersion = 1, modelProducer = 2, modelGraph = 7, modelOpset = 8;
constexpr int opsetDomain = 1, opsetVersion = 2;
constexpr int graphNode = 1, graphName = 2, graphInitializer = 5, graphInput = 11, graphOutput = 12;
constexpr int nodeInput = 1, nodeOutput = 2, nodeName = 3, nodeOp = 4, nodeAttribute = 5;
constexpr int attributeName = 1, attributeFloat = 2, attributeInt = 3, attributeInts = 8, attributeType = 20;
constexpr int tensorDims = 1, tensorType = 2, tensorName = 8, tensorRaw = 9, tensorExternal = 13, tensorLocation = 14;
constexpr int entryKey = 1, entryValue = 2;
constexpr int valueName = 1, valueType = 2, typeTensor = 1, tensorElementType = 1, tensorShape = 2;
constexpr int shapeDimension = 1, dimensionValue = 1, dimensionParameter = 2;
} // namespace field

constexpr int attributeTypeFloat = 1, attributeTypeInt = 2, attributeTypeInts = 7;
constexpr int dataLocationExternal = 1;
// The file format version that opset 17 belongs to.
constexpr std::int64_t irVersion = 8;

enum Wire { varint = 0, fixed32 = 5, delimited = 2 };

void putVarint(QByteArray& out, std::uint64_t value)
{
    while (value >= 0x80) {
        out.append(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

void putTag(QByteArray& out, int number, Wire wire)
{
    putVarint(out, (std::uint64_t(number) << 3) | std::uint64_t(wire));
}

void putInt(QByteArray& out, int number, std::int64_t value)
{
    putTag(out, number, varint);
    putVarint(out, std::uint64_t(value));
}

void putBytes(QByteArray& out, int number, const QByteArray& bytes)
{
    putTag(out, number, delimited);
    putVarint(out, std::uint64_t(bytes.size()));
    out.append(bytes);
}

void putString(QByteArray& out, int number, const std::string& text)
{
    putBytes(out, number, QByteArray(text.data(), qsizetype(text.size())));
}

void putFloat(QByteArray& out, int number, float value)
{
    putTag(out, number, fixed32);
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value); // little-endian, as the wire format is
    out.append(bytes, sizeof bytes);
}

QByteArray tensorHead(const std::string& name, OnnxGraphWriter::ElementType type, const std::vector<std::int64_t>& shape)
{
    QByteArray tensor;
    for (const std::int64_t dimension : shape)
        putInt(tensor, field::tensorDims, dimension);
    putInt(tensor, field::tensorType, int(type));
    putString(tensor, field::tensorName, name);
    return tensor;
}

QByteArray entry(const std::string& key, const std::string& value)
{
    QByteArray out;
    putString(out, field::entryKey, key);
    putString(out, field::entryValue, value);
    return out;
}

QByteArray attribute(const OnnxGraphWriter::Attribute& attribute)
{
    QByteArray out;
    putString(out, field::attributeName, attribute.name);
    if (const auto* integer = std::get_if<std::int64_t>(&attribute.value)) {
        putInt(out, field::attributeInt, *integer);
        putInt(out, field::attributeType, attributeTypeInt);
    } else if (const auto* real = std::get_if<float>(&attribute.value)) {
        putFloat(out, field::attributeFloat, *real);
        putInt(out, field::attributeType, attributeTypeFloat);
    } else {
        for (const std::int64_t value : std::get<std::vector<std::int64_t>>(attribute.value))
            putInt(out, field::attributeInts, value);
        putInt(out, field::attributeType, attributeTypeInts);
    }
    return out;
}

} // namespace

QByteArray OnnxGraphWriter::valueInfo(const std::string& name, ElementType type, const std::vector<std::int64_t>& shape,
                                      const std::string& freeName) const
{
    QByteArray dimensions;
    for (const std::int64_t dimension : shape) {
        QByteArray one;
        if (dimension < 0)
            putString(one, field::dimensionParameter, freeName);
        else
            putInt(one, field::dimensionValue, dimension);
        putBytes(dimensions, field::shapeDimension, one);
    }
    QByteArray tensor;
    putInt(tensor, field::tensorElementType, int(type));
    putBytes(tensor, field::tensorShape, dimensions);
    QByteArray typeProto;
    putBytes(typeProto, field::typeTensor, tensor);
    QByteArray value;
    putString(value, field::valueName, name);
    putBytes(value, field::valueType, typeProto);
    return value;
}

void OnnxGraphWriter::addInput(const std::string& name, ElementType type, const std::vector<std::int64_t>& shape,
                               const std::string& freeName)
{
    putBytes(m_inputs, field::graphInput, valueInfo(name, type, shape, freeName));
}

void OnnxGraphWriter::addOutput(const std::string& name, ElementType type, const std::vector<std::int64_t>& shape,
                                const std::string& freeName)
{
    putBytes(m_outputs, field::graphOutput, valueInfo(name, type, shape, freeName));
}

void OnnxGraphWriter::addNode(const std::string& op, const std::vector<std::string>& inputs,
                              const std::vector<std::string>& outputs, const std::vector<Attribute>& attributes)
{
    QByteArray node;
    for (const std::string& input : inputs)
        putString(node, field::nodeInput, input);
    for (const std::string& output : outputs)
        putString(node, field::nodeOutput, output);
    putString(node, field::nodeName, op + '_' + std::to_string(m_nodeCount++));
    putString(node, field::nodeOp, op);
    for (const Attribute& one : attributes)
        putBytes(node, field::nodeAttribute, attribute(one));
    putBytes(m_nodes, field::graphNode, node);
}

void OnnxGraphWriter::addFloatConstant(const std::string& name, const std::vector<std::int64_t>& shape,
                                       const std::vector<float>& values)
{
    QByteArray tensor = tensorHead(name, ElementType::float32, shape);
    putBytes(tensor, field::tensorRaw,
             QByteArray(reinterpret_cast<const char*>(values.data()), qsizetype(values.size() * sizeof(float))));
    putBytes(m_initializers, field::graphInitializer, tensor);
}

void OnnxGraphWriter::addInt64Constant(const std::string& name, const std::vector<std::int64_t>& shape,
                                       const std::vector<std::int64_t>& values)
{
    QByteArray tensor = tensorHead(name, ElementType::int64, shape);
    putBytes(tensor, field::tensorRaw,
             QByteArray(reinterpret_cast<const char*>(values.data()), qsizetype(values.size() * sizeof(std::int64_t))));
    putBytes(m_initializers, field::graphInitializer, tensor);
}

void OnnxGraphWriter::addExternalConstant(const std::string& name, ElementType type,
                                          const std::vector<std::int64_t>& shape, const std::string& location,
                                          std::int64_t offset, std::int64_t length)
{
    QByteArray tensor = tensorHead(name, type, shape);
    putBytes(tensor, field::tensorExternal, entry("location", location));
    putBytes(tensor, field::tensorExternal, entry("offset", std::to_string(offset)));
    putBytes(tensor, field::tensorExternal, entry("length", std::to_string(length)));
    putInt(tensor, field::tensorLocation, dataLocationExternal);
    putBytes(m_initializers, field::graphInitializer, tensor);
}

QByteArray OnnxGraphWriter::serialized(std::int64_t opsetVersion, const std::string& producer) const
{
    QByteArray graph = m_nodes;
    putString(graph, field::graphName, "main");
    graph.append(m_initializers);
    graph.append(m_inputs);
    graph.append(m_outputs);
    QByteArray opset;
    putString(opset, field::opsetDomain, "");
    putInt(opset, field::opsetVersion, opsetVersion);
    QByteArray model;
    putInt(model, field::modelIrVersion, irVersion);
    putString(model, field::modelProducer, producer);
    putBytes(model, field::modelGraph, graph);
    putBytes(model, field::modelOpset, opset);
    return model;
}

} // namespace qm
