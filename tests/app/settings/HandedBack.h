// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QObject>

namespace qm::test {

// Counts the answers workers hand to `receiver`: the queued calls its thread
// runs for it. A test waits on the count until an answer has arrived, not
// only until a worker has computed it, and can then check what the receiver
// made of it.
class HandedBack final : public QObject {
public:
    explicit HandedBack(QObject& receiver) : m_receiver(receiver) { m_receiver.installEventFilter(this); }
    ~HandedBack() override { m_receiver.removeEventFilter(this); }
    HandedBack(const HandedBack&) = delete;
    HandedBack& operator=(const HandedBack&) = delete;

    int count() const { return m_count; }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++m_count;
        return false;
    }

private:
    QObject& m_receiver;
    int m_count = 0;
};

} // namespace qm::test
