// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/parakeet/BatchAsrModel.h"

#include <QString>

#include <memory>

namespace qm {

class OnnxSession;

// One graph of an ONNX pack, loaded by the inference runtime.
class ParakeetOnnxModel final : public BatchAsrModel {
public:
    // Loads the graph at `path`, its runs shared by `intraOpThreads` threads
    // (0: the runtime's default). A missing, truncated or foreign file is
    // ParakeetError 4; the runtime's own message goes to the log.
    static std::shared_ptr<const ParakeetOnnxModel> load(const QString& path, int intraOpThreads = 0);

    explicit ParakeetOnnxModel(std::shared_ptr<OnnxSession> session) : m_session(std::move(session)) {}

    const std::shared_ptr<OnnxSession>& session() const { return m_session; }

private:
    std::shared_ptr<OnnxSession> m_session;
};

} // namespace qm
