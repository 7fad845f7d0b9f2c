// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/SystemSounds.h"

#include <vector>

namespace qm {

// Keeps the sounds it was asked to play, for tests.
class InMemorySystemSounds final : public SystemSounds {
public:
    void play(Sound sound) override { played.push_back(sound); }
    std::vector<Sound> played;
};

} // namespace qm
