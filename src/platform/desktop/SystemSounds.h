// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace qm {

// The desktop's short event sounds. Playing never blocks the caller and never
// fails visibly: a desktop without sounds stays silent.
class SystemSounds {
public:
    enum class Sound {
        finished, // a dictation was pasted ("complete" in the sound theme)
        failed,   // a dictation was dropped or not translated ("dialog-error")
        heard,    // the wake word was heard ("message-new-instant")
    };

    virtual ~SystemSounds() = default;
    virtual void play(Sound sound) = 0;

    // The freedesktop sound theme through libcanberra.
    static std::shared_ptr<SystemSounds> desktop();
};

} // namespace qm
