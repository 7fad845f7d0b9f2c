// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyPoster.h"

namespace qm {

// The poster of a desktop that accepts no synthetic key presses.
class NoKeyPoster final : public KeyPoster {
public:
    bool canPost() const override { return false; }
    bool postPasteChord() override { return false; }
};

} // namespace qm
