// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DelayedCall.h"

#include <QTimer>

namespace qm {

// A delayed call on a single-shot timer of the main thread.
class TimerDelayedCall final : public DelayedCall {
public:
    TimerDelayedCall();
    void start(std::chrono::milliseconds delay, std::function<void()> work) override;
    void cancel() override;

private:
    QTimer m_timer;
    std::function<void()> m_work;
};

} // namespace qm
