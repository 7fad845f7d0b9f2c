// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelsPaneJobs.h"

#include "base/MainThread.h"

#include <QPointer>

namespace qm {

ModelsPaneJobs::ModelsPaneJobs(QObject* parent)
    : QObject(parent)
{
}

ModelsPaneJobs::Ticket ModelsPaneJobs::begin(ModelsPaneJob job)
{
    Slot& s = slot(job);
    s.stop.request_stop();
    s.stop = std::stop_source();
    s.generation = m_nextGeneration++;
    s.busy = true;
    s.note.clear();
    s.error = {};
    emit jobChanged(job);
    return Ticket{job, s.generation, s.stop.get_token()};
}

bool ModelsPaneJobs::isCurrent(const Ticket& ticket) const
{
    const Slot& s = slot(ticket.job);
    return s.busy && s.generation == ticket.generation;
}

void ModelsPaneJobs::report(const Ticket& ticket, const QString& note)
{
    if (!isCurrent(ticket))
        return;
    slot(ticket.job).note = note;
    emit jobChanged(ticket.job);
}

std::function<void(const QString&)> ModelsPaneJobs::reporter(const Ticket& ticket)
{
    // The guard is copied on the calling thread but only read on the main thread.
    return [guard = QPointer<ModelsPaneJobs>(this), ticket](const QString& note) {
        postToMainThread([guard, ticket, note] {
            if (guard)
                guard->report(ticket, note);
        });
    };
}

void ModelsPaneJobs::finish(const Ticket& ticket, const QString& note, const QString& error)
{
    finish(ticket, note, CausedFailure{error, std::nullopt});
}

void ModelsPaneJobs::finish(const Ticket& ticket, const QString& note, const CausedFailure& error)
{
    if (!isCurrent(ticket))
        return;
    Slot& s = slot(ticket.job);
    s.busy = false;
    s.note = note;
    s.error = error;
    emit jobChanged(ticket.job);
}

void ModelsPaneJobs::cancel(ModelsPaneJob job)
{
    slot(job).stop.request_stop();
}

void ModelsPaneJobs::cancelAll()
{
    for (Slot& s : m_slots)
        s.stop.request_stop();
}

void ModelsPaneJobs::clearError(ModelsPaneJob job)
{
    Slot& s = slot(job);
    if (s.error.message.isEmpty())
        return;
    s.error = {};
    emit jobChanged(job);
}

void ModelsPaneJobs::bumpRefreshTick()
{
    ++m_refreshTick;
    emit refreshTickChanged();
}

} // namespace qm
