// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/RightCommandMonitor.h"

#include "base/MainThread.h"

#include <array>
#include <utility>

namespace qm {

namespace {

// The ANSI letter keys by evdev code: the physical positions, whatever the
// keyboard layout writes there.
constexpr std::array<std::pair<int, char>, 26> letterKeys{{
    {16, 'Q'}, {17, 'W'}, {18, 'E'}, {19, 'R'}, {20, 'T'}, {21, 'Y'}, {22, 'U'}, {23, 'I'}, {24, 'O'},
    {25, 'P'}, {30, 'A'}, {31, 'S'}, {32, 'D'}, {33, 'F'}, {34, 'G'}, {35, 'H'}, {36, 'J'}, {37, 'K'},
    {38, 'L'}, {44, 'Z'}, {45, 'X'}, {46, 'C'}, {47, 'V'}, {48, 'B'}, {49, 'N'}, {50, 'M'},
}};

} // namespace

RightCommandMonitor::RightCommandMonitor() : m_self(std::make_shared<RightCommandMonitor*>(this)) {}

RightCommandMonitor::~RightCommandMonitor()
{
    *m_self = nullptr;
}

QString RightCommandMonitor::letterAt(int evdevCode)
{
    for (const auto& [code, letter] : letterKeys)
        if (code == evdevCode)
            return QString(QLatin1Char(letter));
    return {};
}

int RightCommandMonitor::evdevCodeOf(const QString& letter)
{
    for (const auto& [code, name] : letterKeys)
        if (letter.size() == 1 && letter.at(0) == QLatin1Char(name))
            return code;
    return -1;
}

void RightCommandMonitor::stop()
{
    endHold();
}

void RightCommandMonitor::setTrigger(Trigger trigger)
{
    const bool changed = trigger != m_trigger;
    m_trigger = trigger;
    if (changed)
        endHold();
}

void RightCommandMonitor::triggerKey(bool down)
{
    if (down == m_isHeld)
        return; // a repeat, or a release that ends nothing
    m_isHeld = down;
    holdChanged(down);
    if (down)
        deliver([](RightCommandMonitor& m) {
            if (m.onPress)
                m.onPress();
        });
    else
        deliver([](RightCommandMonitor& m) {
            if (m.onRelease)
                m.onRelease();
        });
}

bool RightCommandMonitor::letterKey(int evdevCode)
{
    if (!m_isHeld || m_letterTargets.isEmpty())
        return false;
    const QString letter = letterAt(evdevCode);
    const auto found = m_letterTargets.constFind(letter);
    if (letter.isEmpty() || found == m_letterTargets.constEnd())
        return false;
    deliver([target = found.value()](RightCommandMonitor& m) {
        if (m.onLetterTagged)
            m.onLetterTagged(target);
    });
    return true;
}

void RightCommandMonitor::endHold()
{
    if (m_isHeld)
        triggerKey(false);
}

void RightCommandMonitor::deliver(std::function<void(RightCommandMonitor&)> call)
{
    // Later, on the main thread, with the callback current then; nothing once
    // the monitor is gone.
    postToMainThread([self = std::weak_ptr<RightCommandMonitor*>(m_self), call = std::move(call)] {
        const std::shared_ptr<RightCommandMonitor*> alive = self.lock();
        if (alive && *alive)
            call(**alive);
    });
}

} // namespace qm
