// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>

#include <functional>
#include <memory>

namespace qm {

// Watches the whole session's keyboard for the hold-to-talk key: `onPress`
// once when a hold begins and `onRelease` once when it ends (also when the
// hold is cut short by `stop` or a change of trigger), both delivered later on
// the main thread. While the key is held, the letters bound in
// `letterTargets` (by physical ANSI key position) are taken from the focused
// window and reported through `onLetterTagged` with their target.
//
// This base holds the hold's state; a back end feeds it the trigger key's and
// the letters' presses. It never logs a key: it sees every key the user types.
// Main thread only.
class RightCommandMonitor {
public:
    // The right-hand key held to dictate. X11 sends no Fn key, so a stored
    // "fn" is watched as Right Super.
    enum class Trigger { rightSuper, rightAlt, rightShift, rightControl };

    virtual ~RightCommandMonitor();

    std::function<void()> onPress;
    std::function<void()> onRelease;
    std::function<void(const QString& target)> onLetterTagged;
    // What a desktop that binds the key itself (Wayland) shows the user for it.
    QString shortcutDescription;

    // True when the back end watches the keyboard now.
    virtual bool start() = 0;
    // Stops watching; a hold in progress ends with one release.
    virtual void stop();
    // Whether the back end watches the keyboard now.
    virtual bool isActive() const = 0;
    // Whether this desktop has a back end at all.
    virtual bool hasBackEnd() const = 0;

    Trigger trigger() const { return m_trigger; }
    // A different trigger ends a hold in progress with one release.
    void setTrigger(Trigger trigger);
    // Letter ("A"…"Z") → target; read at every letter press.
    void setLetterTargets(const QMap<QString, QString>& targets) { m_letterTargets = targets; }
    const QMap<QString, QString>& letterTargets() const { return m_letterTargets; }
    bool isHeld() const { return m_isHeld; }

    // The letter of an evdev key code at its ANSI position ("E" for 18); empty
    // for any other key.
    static QString letterAt(int evdevCode);
    // The evdev key code of an ANSI letter; -1 for anything else.
    static int evdevCodeOf(const QString& letter);

    // The monitor for the Qt platform plugin the application runs on: X11
    // ("xcb") watches raw key events, Wayland asks the desktop portal's global
    // shortcuts; any other gets one whose start is false.
    static std::unique_ptr<RightCommandMonitor> forPlatform(const QString& platformName);

protected:
    RightCommandMonitor();

    // What a back end reports: the trigger key went down or up.
    void triggerKey(bool down);
    // A letter key went down during a hold; true when it was bound (and so
    // taken from the focused window).
    bool letterKey(int evdevCode);
    // Called when a hold begins or ends, for a back end that takes the bound
    // letters only while the trigger is held.
    virtual void holdChanged(bool held) { (void)held; }
    void endHold();

private:
    void deliver(std::function<void(RightCommandMonitor&)> call);

    Trigger m_trigger = Trigger::rightSuper;
    QMap<QString, QString> m_letterTargets;
    bool m_isHeld = false;
    std::shared_ptr<RightCommandMonitor*> m_self;
};

} // namespace qm
