// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "base/SerialWorkQueue.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>

namespace qm {

class HistoryStore;

// The floating bar that offers, for a while, to undo the library's last
// deletion: the store's pending undo record, a countdown and the two actions.
// The countdown starts when a record appears and counts down in steps of a
// tenth of a second on the given clock; a newer record (a new id) starts it
// again from the full time, and when it runs out the record is dismissed
// once. Dismissing clears the store's pending undo; the files stay in the
// Trash. Main thread only.
class UndoToastModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window")
    Q_PROPERTY(bool shown READ shown NOTIFY recordChanged)
    Q_PROPERTY(QString label READ label NOTIFY recordChanged)
    Q_PROPERTY(QString message READ message NOTIFY textsChanged)
    // Seconds left, the share of the full time left (1 to 0) and the whole
    // seconds left rounded up, as the ring and its number show them.
    Q_PROPERTY(double remaining READ remaining NOTIFY remainingChanged)
    Q_PROPERTY(double remainingFraction READ remainingFraction NOTIFY remainingChanged)
    Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY remainingChanged)

public:
    static constexpr int defaultTimeoutTenths = 100;

    // `timeoutTenths`: the countdown's length in tenths of a second, positive.
    explicit UndoToastModel(HistoryStore& store, int timeoutTenths = defaultTimeoutTenths,
                            Clock& clock = Clock::system(), QObject* parent = nullptr);

    bool shown() const;
    QString label() const;
    QString message() const;
    double remaining() const { return m_tenthsLeft / 10.0; }
    double remainingFraction() const { return double(m_tenthsLeft) / m_timeoutTenths; }
    int remainingSeconds() const { return (m_tenthsLeft + 9) / 10; }

    // Restores what the pending record removed.
    Q_INVOKABLE void undo();
    // Gives the undo up: the store's pending record is cleared.
    Q_INVOKABLE void dismiss();

signals:
    void recordChanged();
    void remainingChanged();
    void textsChanged();

private:
    void followRecord();
    void scheduleStep();
    void step(std::uint64_t countdown);

    HistoryStore& m_store;
    const int m_timeoutTenths;
    int m_tenthsLeft = 0;
    QUuid m_countingFor;
    // The steps fall due on the clock, off the main thread, and come back to
    // it; each countdown has its own number, so a step of an older one is dropped.
    SerialWorkQueue m_ticks;
    std::shared_ptr<SerialWorkQueue::ScheduledWork> m_nextStep;
    Clock::TimePoint m_startedAt{};
    std::uint64_t m_countdown = 0;
};

} // namespace qm
