// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/PhoneLinkControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Journals start requests and opens no link, so a test can check that a start was asked for.
class FakePhoneLinkControl final : public PhoneLinkControl, public CallRecorder {
public:
    explicit FakePhoneLinkControl(std::shared_ptr<QStringList> journal = {}) : CallRecorder("phoneLink", journal) {}
    void start() override { record("start"); }
};

} // namespace qm::test
