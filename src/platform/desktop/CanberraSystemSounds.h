// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/SystemSounds.h"

#include <memory>

namespace qm {

class SerialWorkQueue;

// Plays the freedesktop sound theme's event sounds through libcanberra, on a
// worker of its own (the first sound connects to the sound server).
class CanberraSystemSounds final : public SystemSounds {
public:
    CanberraSystemSounds();
    ~CanberraSystemSounds() override;

    void play(Sound sound) override;

    // The theme's event id for the sound.
    static const char* eventId(Sound sound);

private:
    struct Context;
    std::shared_ptr<Context> m_context;
    std::shared_ptr<SerialWorkQueue> m_worker;
};

} // namespace qm
