// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/TranscriptFindModel.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/Localization.h"
#include "library/detail/TextHit.h"
#include "ui/InterfaceLanguage.h"

#include <QPointer>

namespace qm {

// Counts the hits of a search text off the main thread and steps through the rows that have them.
// A refresh stops the previous job and queues a new one, which waits out the delay, counts, and
// posts its result back to the main thread, where apply() stores it and announces it.
TranscriptFindModel::TranscriptFindModel(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    m_worker.setMaxThreadCount(1);
    InterfaceLanguage::followChanges(this, &TranscriptFindModel::resultsChanged);
}

TranscriptFindModel::~TranscriptFindModel()
{
    // The job uses this object's clock and run counter, so it must end before the members go; the
    // stop request cuts its wait short.
    m_stop.request_stop();
    m_worker.waitForDone();
}

void TranscriptFindModel::refresh(const QString& query, const QStringList& segmentTexts, const QString& text)
{
    m_stop.request_stop();
    m_position = FindPosition(m_position.rowCount());
    emit positionChanged();

    const QString trimmed = trimmedFindQuery(query);
    if (trimmed != m_trimmedQuery) {
        const bool wasActive = active();
        m_trimmedQuery = trimmed;
        if (wasActive != active())
            emit activeChanged();
    }
    if (trimmed.isEmpty()) {
        apply({});
        return;
    }

    // A stopped source stays stopped, so the new job needs its own; the old job keeps its stopped
    // token.
    m_stop = std::stop_source();
    const auto deadline = m_clock.now() + countDelay;
    QPointer<TranscriptFindModel> self(this);
    m_worker.start([this, self, deadline, token = m_stop.get_token(), trimmed, segmentTexts, text] {
        try {
            m_clock.sleepUntil(deadline, token);
        } catch (const CancellationError&) {
            return; // a newer refresh took over
        }
        if (token.stop_requested())
            return;
        ++m_countRuns;
        FindCount result = FindCount::of(trimmed, segmentTexts, text);
        // Checked again on the main thread, where refresh() also runs, so no newer refresh can
        // come between check and apply.
        postToMainThread([self, token, result = std::move(result)]() mutable {
            if (self && !token.stop_requested())
                self->apply(std::move(result));
        });
    });
}

void TranscriptFindModel::apply(FindCount result)
{
    m_result = std::move(result);
    m_position = FindPosition(int(m_result.anchors.size()));
    emit resultsChanged();
    emit positionChanged();
}

void TranscriptFindModel::step(int delta)
{
    m_position.step(delta);
    const auto index = m_position.index();
    if (!index)
        return;
    emit positionChanged();
    // The position counts rows with hits, not transcript rows: if the entries are rows 2 and 7,
    // index 1 scrolls to row 7.
    auto row = m_result.rowHits.begin();
    std::advance(row, *index);
    emit scrollRequested(row->first);
}

} // namespace qm
