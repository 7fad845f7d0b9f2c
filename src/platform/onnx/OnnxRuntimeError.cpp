// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/onnx/OnnxRuntimeError.h"

namespace qm {

OnnxRuntimeError::OnnxRuntimeError(int status, const QString& message)
    : std::runtime_error(message.toStdString())
    , m_status(status)
{
}

} // namespace qm
