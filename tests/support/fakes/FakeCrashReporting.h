// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/CrashReporting.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Journals each install request as a call and does nothing else, so a test can check that it was
// made.
class FakeCrashReporting final : public CrashReporting, public CallRecorder {
public:
    explicit FakeCrashReporting(std::shared_ptr<QStringList> journal = {}) : CallRecorder("crashReporting", journal) {}
    void install() override { record("install"); }
};

} // namespace qm::test
