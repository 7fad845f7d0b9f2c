// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/SpeakerPreparation.h"

namespace qm::test {

// Counts the cancelled preparations.
class FakeSpeakerPreparation final : public SpeakerPreparation {
public:
    void cancelPrepare() override { ++cancellations; }
    int cancellations = 0;
};

} // namespace qm::test
