// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/MediaKeyControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Journals `resumePaused` calls and touches no player, so a test can check when one came relative
// to other recorded calls.
class FakeMediaKeyControl final : public MediaKeyControl, public CallRecorder {
public:
    explicit FakeMediaKeyControl(std::shared_ptr<QStringList> journal = {}) : CallRecorder("mediaKeys", journal) {}

    void resumePaused() override { record("resumePaused"); }
};

} // namespace qm::test
