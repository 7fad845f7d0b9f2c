// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkClock.h"

#include "link/LinkJson.h"

#include <QTimer>

namespace qm {

namespace {

// The call stays queued with Qt; dropping the handle only marks it dead, so
// a call may destroy its own handle (a restart replacing its timer) safely.
class QtLinkTimer final : public LinkTimer {
public:
    QtLinkTimer(std::chrono::milliseconds delay, std::function<void()> work) : m_alive(std::make_shared<bool>(true))
    {
        QTimer::singleShot(delay, [alive = m_alive, work = std::move(work)] {
            if (*alive)
                work();
        });
    }
    ~QtLinkTimer() override { *m_alive = false; }

private:
    std::shared_ptr<bool> m_alive;
};

class SystemLinkClock final : public LinkClock {
public:
    double now() const override { return linkjson::nowSinceReferenceDate(); }
    std::unique_ptr<LinkTimer> after(std::chrono::milliseconds delay, std::function<void()> work) override
    {
        return std::make_unique<QtLinkTimer>(delay, std::move(work));
    }
};

} // namespace

LinkClock& LinkClock::system()
{
    static SystemLinkClock clock;
    return clock;
}

} // namespace qm
