// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "library/detail/FindCount.h"
#include "library/detail/FindPosition.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <stop_token>

namespace qm {

// Find in one transcript: the Library search text is counted in the rows of
// the shown item on a worker, 0.2 s after the last change (so typing starts
// one count per pause), and the find bar steps through the rows with hits.
// A newer refresh cancels a running count; until a count arrives the previous
// one stays. A blank query clears everything at once. Main thread only.
class TranscriptFindModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the transcript detail")
    // The trimmed query is not blank.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(int total READ total NOTIFY resultsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY resultsChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
    Q_PROPERTY(bool canStep READ canStep NOTIFY resultsChanged)

public:
    static constexpr auto countDelay = std::chrono::milliseconds(200);

    explicit TranscriptFindModel(Clock& clock, QObject* parent = nullptr);
    ~TranscriptFindModel() override;

    // Recounts `query` over the rows: the segment texts, or the lines of
    // `text` when there are no segments.
    void refresh(const QString& query, const QStringList& segmentTexts, const QString& text);

    bool active() const { return !m_trimmedQuery.isEmpty(); }
    const QString& trimmedQuery() const { return m_trimmedQuery; }
    const FindCount& result() const { return m_result; }
    int total() const { return m_result.total; }
    QString countText() const { return FindPosition::countText(m_result.total); }
    QString positionText() const { return m_position.text(); }
    bool canStep() const { return !m_result.anchors.isEmpty(); }

    // Moves to the next (+1) or previous (-1) row with hits, wrapping, and
    // asks the view to centre that row.
    Q_INVOKABLE void step(int delta);
    // Counts that went past their wait; for tests.
    int countRuns() const { return m_countRuns.load(); }

signals:
    void activeChanged();
    // A new count arrived, or the counts were cleared.
    void resultsChanged();
    void positionChanged();
    // The view centres this row (an index into the rows of the transcript).
    void scrollRequested(int row);

private:
    void apply(FindCount result);

    Clock& m_clock;
    QThreadPool m_worker;
    std::stop_source m_stop;
    QString m_trimmedQuery;
    FindCount m_result;
    FindPosition m_position;
    std::atomic<int> m_countRuns = 0;
};

} // namespace qm
