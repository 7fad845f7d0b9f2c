// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

namespace qm {

// Synthetic key presses sent to whichever window has the keyboard focus: the
// paste chord that inserts the clipboard into the application in front. Main
// thread only.
class KeyPoster {
public:
    virtual ~KeyPoster() = default;

    // Whether this desktop lets the application post key presses at all. A
    // Wayland compositor, or a session without a display, does not.
    virtual bool canPost() const = 0;
    // Presses and releases Ctrl+V; false when the events could not be sent.
    virtual bool postPasteChord() = 0;

    // The poster for the Qt platform plugin the application runs on ("xcb"
    // posts through XTest; any other plugin gets a poster that cannot post).
    static std::unique_ptr<KeyPoster> forPlatform(const QString& platformName);
};

} // namespace qm
