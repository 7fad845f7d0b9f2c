// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/server/MLXAudioModelHandle.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

// Where a stream producer delivers what it learnt, on the main thread. `run`
// is the stream's generation: results of an earlier stream are dropped there.
class QwenStreamSink {
public:
    virtual ~QwenStreamSink() = default;
    virtual void voiceModelChecked(int run, const std::optional<MLXAudioModelHandle>& model) = 0;
    virtual void chunkSynthesized(int run, int index, const QByteArray& wav) = 0;
    virtual void chunkFailed(int run, int index, const QString& description) = 0;
};

} // namespace qm
