// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAnimationDriver>

namespace qm::test {

// Drives every QML animation and Timer of the process by hand while it lives:
// `advance(ms)` moves the clock on in frames of `frameMs`, as a display would,
// and nothing moves between calls. A test counts what an animated view
// redraws in a second without depending on how busy the machine is.
class ManualAnimationClock : public QAnimationDriver {
public:
    ManualAnimationClock() { install(); }
    ~ManualAnimationClock() override { uninstall(); }
    ManualAnimationClock(const ManualAnimationClock&) = delete;
    ManualAnimationClock& operator=(const ManualAnimationClock&) = delete;

    void advance(qint64 ms, qint64 frameMs = 16)
    {
        for (qint64 passed = 0; passed < ms; passed += frameMs) {
            m_now += frameMs;
            QAnimationDriver::advance();
        }
    }

    qint64 elapsed() const override { return m_now; }

private:
    qint64 m_now = 0;
};

} // namespace qm::test
