// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/onnx/OnnxSession.h"

#include "platform/onnx/OnnxRuntimeError.h"

#include <onnxruntime_cxx_api.h>
#include <onnxruntime_session_options_config_keys.h>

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
    switch (type) {
    case OnnxInput::ElementType::float32:
        return ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT;
    case OnnxInput::ElementType::int64:
        return ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64;
    case OnnxInput::ElementType::int32:
        return ONNX_TENSOR_ELEMENT_DATA_TYPE_INT32;
    }
    return ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED;
}

std::optional<OnnxInput::ElementType> elementType(ONNXTensorElementDataType type)
{
    switch (type) {
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT:
        return OnnxInput::ElementType::float32;
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64:
        return OnnxInput::ElementType::int64;
    case ONNX_TENSOR_ELEMENT_DATA_TYPE_INT32:
        return OnnxInput::ElementType::int32;
    default:
        return std::nullopt;
    }
}

// One output tensor copied out of the runtime's buffer. A tensor whose type
// OnnxInput cannot name is still copied, read as floats, with `knownType`
// false so that callers asking for a typed tensor refuse it.
OnnxInput tensorOf(const Ort::Value& tensor, const std::string& name, bool& knownType)
{
    const Ort::TensorTypeAndShapeInfo info = tensor.GetTensorTypeAndShapeInfo();
    const std::optional<OnnxInput::ElementType> type = elementType(info.GetElementType());
    knownType = type.has_value();
    OnnxInput result;
    result.name = name;
    result.type = type.value_or(OnnxInput::ElementType::float32);
    result.shape = info.GetShape();
    result.bytes = QByteArray(static_cast<const char*>(tensor.GetTensorRawData()), qsizetype(tensor.GetTensorSizeInBytes()));
    return result;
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

Ort::SessionOptions runtimeOptions(const OnnxSessionOptions& options)
{
    Ort::SessionOptions runtime;
    if (options.idleWorkers == OnnxSessionOptions::IdleWorkers::sleep)
        runtime.AddConfigEntry(kOrtSessionOptionsConfigAllowIntraOpSpinning, "0");
    if (options.intraOpThreads > 0)
        runtime.SetIntraOpNumThreads(options.intraOpThreads);
    return runtime;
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

std::unique_ptr<OnnxSession> OnnxSession::fromFile(const QString& path, const OnnxSessionOptions& options)
{
    auto runtime = std::make_unique<Runtime>();
    const QByteArray encodedPath = path.toLocal8Bit();
    guarded([&] { runtime->session = Ort::Session(environment(), encodedPath.constData(), runtimeOptions(options)); });
    return std::unique_ptr<OnnxSession>(new OnnxSession(std::move(runtime)));
}

std::unique_ptr<OnnxSession> OnnxSession::fromBytes(const QByteArray& model, const OnnxSessionOptions& options)
{
    auto runtime = std::make_unique<Runtime>();
    guarded([&] {
        runtime->session =
            Ort::Session(environment(), model.constData(), std::size_t(model.size()), runtimeOptions(options));
    });
    return std::unique_ptr<OnnxSession>(new OnnxSession(std::move(runtime)));
}

std::unique_ptr<OnnxSession> OnnxSession::fromBytes(const QByteArray& model, const QString& externalDataFolder,
                                                    const OnnxSessionOptions& options)
{
    auto runtime = std::make_unique<Runtime>();
    const QByteArray folder = externalDataFolder.toLocal8Bit();
    guarded([&] {
        Ort::SessionOptions sessionOptions = runtimeOptions(options);
        sessionOptions.AddConfigEntry(kOrtSessionOptionsModelExternalInitializersFileFolderPath, folder.constData());
        runtime->session = Ort::Session(environment(), model.constData(), std::size_t(model.size()), sessionOptions);
    });
    return std::unique_ptr<OnnxSession>(new OnnxSession(std::move(runtime)));
}

std::vector<std::string> OnnxSession::outputNames() const
{
    return guarded([&] { return m_runtime->session.GetOutputNames(); });
}

std::vector<std::string> OnnxSession::inputNames() const
{
    return guarded([&] { return m_runtime->session.GetInputNames(); });
}

QByteArray OnnxSession::run(const std::vector<OnnxInput>& inputs, const std::string& outputName)
{
    std::vector<bool> knownType;
    const std::vector<std::optional<OnnxInput>> outputs = runToOutputs(inputs, {outputName}, knownType);
    return outputs.front() ? outputs.front()->bytes : QByteArray();
}

OnnxInput OnnxSession::runToTensor(const std::vector<OnnxInput>& inputs, const std::string& outputName)
{
    return std::move(runToTensors(inputs, {outputName}).front());
}

std::vector<OnnxInput> OnnxSession::runToTensors(const std::vector<OnnxInput>& inputs,
                                                 const std::vector<std::string>& outputNames)
{
    std::vector<bool> knownType;
    std::vector<std::optional<OnnxInput>> outputs = runToOutputs(inputs, outputNames, knownType);
    std::vector<OnnxInput> tensors;
    tensors.reserve(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (!outputs[i] || !knownType[i]) {
            throw OnnxRuntimeError(0, QStringLiteral("output \"%1\" is not a tensor of 32-bit floats or 64-bit integers")
                                          .arg(QString::fromStdString(outputNames[i])));
        }
        tensors.push_back(std::move(*outputs[i]));
    }
    return tensors;
}

std::optional<OnnxInput> OnnxSession::declaredInput(const std::string& name) const
{
    return guarded([&]() -> std::optional<OnnxInput> {
        const std::vector<std::string> names = m_runtime->session.GetInputNames();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] != name)
                continue;
            const Ort::TypeInfo info = m_runtime->session.GetInputTypeInfo(i);
            if (info.GetONNXType() != ONNX_TYPE_TENSOR)
                return std::nullopt;
            const auto tensor = info.GetTensorTypeAndShapeInfo();
            const std::optional<OnnxInput::ElementType> type = elementType(tensor.GetElementType());
            if (!type)
                return std::nullopt;
            OnnxInput declared;
            declared.name = name;
            declared.type = *type;
            declared.shape = tensor.GetShape();
            return declared;
        }
        return std::nullopt;
    });
}

std::vector<std::optional<OnnxInput>> OnnxSession::runToOutputs(const std::vector<OnnxInput>& inputs,
                                                                const std::vector<std::string>& outputNames,
                                                                std::vector<bool>& knownType)
{
    for (const OnnxInput& input : inputs)
        checkSize(input);
    return guarded([&]() -> std::vector<std::optional<OnnxInput>> {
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
        std::vector<const char*> wanted;
        for (const std::string& name : outputNames)
            wanted.push_back(name.c_str());
        std::vector<Ort::Value> outputs = m_runtime->session.Run(Ort::RunOptions{nullptr}, names.data(), values.data(),
                                                                 values.size(), wanted.data(), wanted.size());
        std::vector<std::optional<OnnxInput>> results(outputNames.size());
        knownType.assign(outputNames.size(), false);
        for (std::size_t i = 0; i < outputs.size() && i < results.size(); ++i) {
            if (!outputs[i].IsTensor())
                continue;
            bool known = false;
            results[i] = tensorOf(outputs[i], outputNames[i], known);
            knownType[i] = known;
        }
        return results;
    });
}

} // namespace qm
