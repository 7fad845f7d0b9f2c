// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/MainThread.h"
#include "core/roles/FastSpeechControl.h"
#include "support/fakes/CallRecorder.h"

#include <atomic>

namespace qm::test {

// Records prewarms and notes in an atomic flag whether the latest one ran off the main thread; the
// flag is set before recording, so it is already valid when the journal entry appears.
class FakeFastSpeechControl final : public FastSpeechControl, public CallRecorder {
public:
    explicit FakeFastSpeechControl(std::shared_ptr<QStringList> journal = {}) : CallRecorder("fastSpeech", journal) {}
    std::atomic_bool prewarmedOffMain = false;

    void prewarm() override
    {
        prewarmedOffMain = !isMainThread();
        record("prewarm");
    }
};

} // namespace qm::test
