// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetOnnxModel.h"

#include "core/QuillmarshLog.h"
#include "platform/onnx/OnnxRuntimeError.h"
#include "platform/onnx/OnnxSession.h"
#include "speech/parakeet/ParakeetError.h"

#include <QFileInfo>

namespace qm {

std::shared_ptr<const ParakeetOnnxModel> ParakeetOnnxModel::load(const QString& path, int intraOpThreads)
{
    // The runtime would report a missing file in its own words; ours names it.
    // The engine writes the failure's error line; these lines add the file
    // and the runtime's reason.
    if (!QFileInfo(path).isFile()) {
        QuillmarshLog::transcribe.info(u"Parakeet model file not found: "_qs + path);
        throw ParakeetError::modelUnreadable();
    }
    try {
        return std::make_shared<const ParakeetOnnxModel>(
            std::shared_ptr<OnnxSession>(OnnxSession::fromFile(path, {.intraOpThreads = intraOpThreads})));
    } catch (const OnnxRuntimeError& error) {
        QuillmarshLog::transcribe.info(u"Parakeet model file not loaded: "_qs + path + u" — "_qs + error.message());
        throw ParakeetError::modelUnreadable();
    }
}

} // namespace qm
