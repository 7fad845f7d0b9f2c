// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TranscriptHistory.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

class FakeTranscriptHistory final : public TranscriptHistory, public CallRecorder {
public:
    explicit FakeTranscriptHistory(std::shared_ptr<QStringList> journal = {}) : CallRecorder("history", journal) {}
    QList<Entry> entries;

    QList<Entry> items() override { return entries; }
};

} // namespace qm::test
