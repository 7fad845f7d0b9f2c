// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchActivityStripModel.h"

#include "research/store/ResearchStore.h"
#include "research/view/ResearchWorkspaceSelection.h"

namespace qm {

// Answers the strip's properties from the store, building the lines anew on each read instead of
// caching them. While an activity with a start time shows, a one-second timer notifies through the
// selection, so that the elapsed text is read again with a later time. Nothing here listens to the
// store, so updateTick has to be called after its state changes. The selection and its store are
// not owned and have to outlive this model.
ResearchActivityStripModel::ResearchActivityStripModel(ResearchWorkspaceSelection& selection,
                                                       std::function<QDateTime()> now, QObject* parent)
    : QObject(parent), m_selection(selection), m_store(&selection.store()), m_now(std::move(now))
{
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &ResearchActivityStripModel::tick);
}

QDateTime ResearchActivityStripModel::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

void ResearchActivityStripModel::tick()
{
    // Every section redraws: an analysis card's clock runs with the strip's.
    m_selection.notify();
}

void ResearchActivityStripModel::updateTick()
{
    const bool wanted = showsActivity() && m_store->activityStartedAt().has_value();
    // Starting an active QTimer restarts its interval, so without this check frequent store
    // updates would keep pushing the next tick back.
    if (wanted && !m_tick.isActive())
        m_tick.start();
    else if (!wanted && m_tick.isActive())
        m_tick.stop();
}

bool ResearchActivityStripModel::showsActivity() const
{
    // A store that is busy saving evidence shows no strip, and through updateTick it runs no clock
    // either.
    return m_store->isBusy() && !m_store->isSavingEvidence();
}

ResearchActivityLines ResearchActivityStripModel::activityLines() const
{
        // Each getter takes one field from this full snapshot, which leaves the rules for the
        // texts in ResearchActivityLines::of alone.
        ResearchActivityLines::State state;
    state.isStopping = m_store->isStopping();
    state.progressText = m_store->progressText();
    state.engineProgressText = m_store->engineProgressText();
    state.startedAt = m_store->activityStartedAt();
    state.generatedCharacters = m_store->generatedCharacters();
    state.hasJob = m_store->activeJobID().has_value();
    return ResearchActivityLines::of(state, now());
}

QString ResearchActivityStripModel::activityTitle() const
{
    return activityLines().title;
}

QString ResearchActivityStripModel::activityDetail() const
{
    return activityLines().detail;
}

QString ResearchActivityStripModel::elapsedLine() const
{
    return activityLines().elapsed;
}

QString ResearchActivityStripModel::charactersLine() const
{
    return activityLines().characters;
}

bool ResearchActivityStripModel::showsStop() const
{
    return activityLines().showsStop;
}

QString ResearchActivityStripModel::stopTitle() const
{
    return activityLines().stopTitle;
}

bool ResearchActivityStripModel::canStop() const
{
    return activityLines().canStop;
}

void ResearchActivityStripModel::stop()
{
    // Checked again here because the call can arrive when no job is active or a stop is already
    // under way.
    if (canStop())
        m_store->stop();
}

} // namespace qm
