// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/onnx/OnnxSession.h"

#include "speech/onnx/OnnxRuntimeError.h"

#include <onnxruntime_cxx_api.h>

namespace qm {

namespace {

// One environment for the whole process: the runtime allows only one, and its
// thread pools and logger are shared by every session.
Ort::Env& environment()
{
    static Ort::Env env(ORT_LOGGING_LEVEL_WARNING, "Quillmarsh");
    return env;
}

// Runs a runtime call and turns its exceptions into ours.
template <typename Call>
auto guarded(Call&& call) -> decltype(call())
{
    try {
        return call();
    } catch (const Ort::Exception& error) {
        throw OnnxRuntimeError(int(error.GetOrtErrorCode()), QString::fromUtf8(error.what()));
    }
}

ONNXTensorElementDataType runtimeType(OnnxInput::ElementType type)
{
    return type == OnnxInput::ElementType::float32 ? ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT
                                                   : ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64;
}

void checkSize(const OnnxInput& input)
{
    const std::int64_t count = input.elementCount();
    if (count < 0 || std::size_t(input.bytes.size()) != std::size_t(count) * input.elementSize()) {
        throw OnnxRuntimeError(0, QStringLiteral("input \"%1\" holds %2 bytes, which does not fit its shape")
                                      .arg(QString::fromStdString(input.name))
                                      .arg(input.bytes.size()));
    }
}

} // namespace

struct OnnxSession::Runtime {
    Ort::Session session{nullptr};
};

OnnxSession::OnnxSession(std::unique_ptr<Runtime> runtime)
    : m_runtime(std::move(runtime))
{
}

OnnxSession::~OnnxSession() = default;

std::unique_ptr<OnnxSession> OnnxSession::fromFile(const QString& path)
{
    auto runtime = std::make_unique<Runtime>();
    const QByteArray encodedPath = path.toLocal8Bit();
    guarded([&] {
        runtime->session = Ort::Session(environment(), encodedPath.constData(), Ort::SessionOptions());
    });
    return std::unique_ptr<OnnxSession>(new OnnxSession(std::move(runtime)));
}

std::unique_ptr<OnnxSession> OnnxSession::fromBytes(const QByteArray& model)
{
    auto runtime = std::make_unique<Runtime>();
    guarded([&] {
        runtime->session = Ort::Session(environment(), model.constData(), std::size_t(model.size()), Ort::SessionOptions());
    });
    return std::unique_ptr<OnnxSession>(new OnnxSession(std::move(runtime)));
}

std::vector<std::string> OnnxSession::outputNames() const
{
    return guarded([&] { return m_runtime->session.GetOutputNames(); });
}

QByteArray OnnxSession::run(const std::vector<OnnxInput>& inputs, const std::string& outputName)
{
    bool knownType = false;
    const std::optional<OnnxInput> output = runToOutput(inputs, outputName, knownType);
    return output ? output->bytes : QByteArray();
}

OnnxInput OnnxSession::runToTensor(const std::vector<OnnxInput>& inputs, const std::string& outputName)
{
    bool knownType = false;
    std::optional<OnnxInput> output = runToOutput(inputs, outputName, knownType);
    if (!output || !knownType) {
        throw OnnxRuntimeError(0, QStringLiteral("output \"%1\" is not a tensor of 32-bit floats or 64-bit integers")
                                      .arg(QString::fromStdString(outputName)));
    }
    return std::move(*output);
}

std::optional<OnnxInput> OnnxSession::runToOutput(const std::vector<OnnxInput>& inputs, const std::string& outputName,
                                                  bool& knownType)
{
    for (const OnnxInput& input : inputs)
        checkSize(input);
    return guarded([&]() -> std::optional<OnnxInput> {
        const Ort::MemoryInfo memory = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
        std::vector<Ort::Value> values;
        std::vector<const char*> names;
        values.reserve(inputs.size());
        for (const OnnxInput& input : inputs) {
            // The runtime reads the bytes in place; it never writes an input.
            void* data = const_cast<char*>(input.bytes.constData());
            values.push_back(Ort::Value::CreateTensor(memory, data, std::size_t(input.bytes.size()), input.shape.data(),
                                                      input.shape.size(), runtimeType(input.type)));
            names.push_back(input.name.c_str());
        }
        const char* output = outputName.c_str();
        std::vector<Ort::Value> outputs = m_runtime->session.Run(Ort::RunOptions{nullptr}, names.data(), values.data(),
                                                                 values.size(), &output, 1);
        if (outputs.empty() || !outputs.front().IsTensor())
            return std::nullopt;
        const Ort::Value& tensor = outputs.front();
        const Ort::TensorTypeAndShapeInfo info = tensor.GetTensorTypeAndShapeInfo();
        OnnxInput result;
        result.name = outputName;
        const ONNXTensorElementDataType type = info.GetElementType();
        knownType = type == ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT || type == ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64;
        result.type = type == ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64 ? OnnxInput::ElementType::int64
                                                                  : OnnxInput::ElementType::float32;
        result.shape = info.GetShape();
        result.bytes =
            QByteArray(static_cast<const char*>(tensor.GetTensorRawData()), qsizetype(tensor.GetTensorSizeInBytes()));
        return result;
    });
}

} // namespace qm
