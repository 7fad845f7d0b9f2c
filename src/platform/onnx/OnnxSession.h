// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/onnx/OnnxInput.h"
#include "platform/onnx/OnnxSessionOptions.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// One loaded model of the inference runtime, with the options it was made
// with (OnnxSessionOptions) and no execution provider, in the one
// process-wide runtime environment (logging at warning level). This class and
// its source are the only code that sees the runtime's headers. Every runtime
// failure leaves as OnnxRuntimeError.
//
// A session may be run from one thread at a time; the engines serialise their
// runs themselves.
class OnnxSession {
public:
    // Loads the model file. Weights kept outside the graph are read from the
    // files the graph names, beside the model ("<name>.onnx.data").
    static std::unique_ptr<OnnxSession> fromFile(const QString& path, const OnnxSessionOptions& options = {});
    // Loads a model held in memory; it must carry its weights inside.
    static std::unique_ptr<OnnxSession> fromBytes(const QByteArray& model, const OnnxSessionOptions& options = {});
    // Loads a model held in memory whose weights kept outside the graph are
    // read from the files it names in `externalDataFolder`.
    static std::unique_ptr<OnnxSession> fromBytes(const QByteArray& model, const QString& externalDataFolder,
                                                  const OnnxSessionOptions& options = {});

    ~OnnxSession();
    OnnxSession(const OnnxSession&) = delete;
    OnnxSession& operator=(const OnnxSession&) = delete;

    // The graph's output names, in the graph's order.
    std::vector<std::string> outputNames() const;
    // The graph's input names, in the graph's order.
    std::vector<std::string> inputNames() const;

    // The input named as the graph declares it: its element type and shape
    // (-1 for a free dimension), with no bytes. None when the graph has no
    // such input or its type is not one OnnxInput can name.
    std::optional<OnnxInput> declaredInput(const std::string& name) const;

    // Runs the graph once with these inputs, asking for the one output named,
    // and returns that output tensor's raw bytes.
    QByteArray run(const std::vector<OnnxInput>& inputs, const std::string& outputName);
    // The same run, keeping the output's element type and shape so it can be
    // fed to another graph as it is. Only 32-bit float and 64-bit integer
    // outputs are taken; any other type is an OnnxRuntimeError.
    OnnxInput runToTensor(const std::vector<OnnxInput>& inputs, const std::string& outputName);

    // One run asking for several outputs, returned in the order asked, each
    // under the same conditions as runToTensor.
    std::vector<OnnxInput> runToTensors(const std::vector<OnnxInput>& inputs, const std::vector<std::string>& outputNames);

private:
    struct Runtime;
    explicit OnnxSession(std::unique_ptr<Runtime> runtime);
    // The outputs asked for, each as a tensor (none when it is not one);
    // `knownType` tells, per output, whether its element type is one
    // OnnxInput can name.
    std::vector<std::optional<OnnxInput>> runToOutputs(const std::vector<OnnxInput>& inputs,
                                                       const std::vector<std::string>& outputNames,
                                                       std::vector<bool>& knownType);

    std::unique_ptr<Runtime> m_runtime;
};

} // namespace qm
