// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FastSpeechControl.h"

namespace qm {

class ParakeetEngine;

// The fast speech engine as start-up reaches it: the prewarm loads an already
// installed pack and never downloads.
class ParakeetFastSpeechControl final : public FastSpeechControl {
public:
    explicit ParakeetFastSpeechControl(ParakeetEngine& engine);

    void prewarm() override;

private:
    ParakeetEngine& m_engine;
};

} // namespace qm
