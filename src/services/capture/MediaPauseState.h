// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace qm {

// Whether the application itself paused the media the user was playing and
// still owes one resume (the Ask bar pauses playback when it opens its panel).
// One process-wide instance, main thread only; not kept across launches.
class MediaPauseState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool didPause READ didPause WRITE setDidPause NOTIFY didPauseChanged)

public:
    static MediaPauseState& shared();

    bool didPause() const { return m_didPause; }
    void setDidPause(bool didPause);

signals:
    void didPauseChanged();

private:
    MediaPauseState() = default;

    bool m_didPause = false;
};

} // namespace qm
