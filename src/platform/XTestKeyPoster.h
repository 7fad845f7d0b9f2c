// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyPoster.h"

struct _XDisplay;

namespace qm {

// Posts key presses into the X server through the XTest extension. It opens
// its own connection to the display named by $DISPLAY, so it works whatever
// the toolkit's own connection is doing; without a display or without the
// extension it cannot post.
class XTestKeyPoster final : public KeyPoster {
public:
    XTestKeyPoster();
    ~XTestKeyPoster() override;
    XTestKeyPoster(const XTestKeyPoster&) = delete;
    XTestKeyPoster& operator=(const XTestKeyPoster&) = delete;

    bool canPost() const override { return m_display != nullptr; }
    bool postPasteChord() override;

private:
    _XDisplay* m_display = nullptr;
};

} // namespace qm
