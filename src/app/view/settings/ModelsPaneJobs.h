// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModelsPaneJob.h"
#include "core/CausedFailure.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <stop_token>

namespace qm {

// The running jobs of the models pane and their last notes and errors. It
// lives as long as the pane's view model (the window's life), not as long as
// the pane is on screen, so a job started before the user left the pane can
// still be cancelled when they come back, and is not started twice.
//
// Each slot runs one job at a time. Starting a job asks the slot's previous
// job to stop and gives the new one a fresh generation; everything a job
// writes carries its ticket, and a write from a job that is no longer its
// slot's running job (replaced, or already finished) is dropped. So a replaced
// job cannot clear its successor's busy flag, and a progress hop that arrives
// after the final note cannot overwrite it. Main thread only, except the
// callbacks `reporter` makes.
class ModelsPaneJobs final : public QObject {
    Q_OBJECT

public:
    // One job's claim on its slot.
    struct Ticket {
        ModelsPaneJob job = ModelsPaneJob::speechRecognition;
        std::uint64_t generation = 0;
        // Stop is requested when the job is cancelled or replaced.
        std::stop_token stop;
    };

    explicit ModelsPaneJobs(QObject* parent = nullptr);

    // Starts a job in `job`'s slot: asks the running one to stop, marks the
    // slot busy and clears its note and error.
    Ticket begin(ModelsPaneJob job);
    // Whether the ticket's job is still its slot's running job.
    bool isCurrent(const Ticket& ticket) const;
    // A progress line; dropped unless the ticket is current.
    void report(const Ticket& ticket, const QString& note);
    // A progress callback for the ticket's job that any thread may call: each
    // line hops to the main thread and is judged there like `report`; after
    // these slots are gone it does nothing.
    std::function<void(const QString&)> reporter(const Ticket& ticket);
    // Ends the job with its outcome line as the note (empty: no note) and its
    // failure text (empty for success); dropped unless the ticket is current.
    void finish(const Ticket& ticket, const QString& note = {}, const QString& error = {});
    // The same with the failure as it came, its cause kept with its text.
    void finish(const Ticket& ticket, const QString& note, const CausedFailure& failure);
    // Asks the slot's running job to stop. The slot stays busy until the job
    // itself finishes, so its outcome is still shown.
    void cancel(ModelsPaneJob job);
    // Asks every running job to stop (the pane is going away).
    void cancelAll();

    bool isBusy(ModelsPaneJob job) const { return slot(job).busy; }
    QString note(ModelsPaneJob job) const { return slot(job).note; }
    QString error(ModelsPaneJob job) const { return slot(job).error.message; }
    // The failure, with the cause it carried when its job knew one.
    const CausedFailure& failure(ModelsPaneJob job) const { return slot(job).error; }
    // Clears a shown failure (the user picked something else).
    void clearError(ModelsPaneJob job);

    // Increased by every job that may have changed what is installed, loaded
    // or chosen; the pane derives its statuses again on each change.
    int refreshTick() const { return m_refreshTick; }
    void bumpRefreshTick();

signals:
    void jobChanged(ModelsPaneJob job);
    void refreshTickChanged();

private:
    struct Slot {
        std::uint64_t generation = 0;
        bool busy = false;
        QString note;
        CausedFailure error;
        std::stop_source stop;
    };
    const Slot& slot(ModelsPaneJob job) const { return m_slots[static_cast<std::size_t>(job)]; }
    Slot& slot(ModelsPaneJob job) { return m_slots[static_cast<std::size_t>(job)]; }

    std::array<Slot, modelsPaneJobCount> m_slots;
    std::uint64_t m_nextGeneration = 1;
    int m_refreshTick = 0;
};

} // namespace qm
