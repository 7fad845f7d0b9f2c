// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistorySegment.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The subtitle editor's rows: one per segment of the working copy, with what
// a row draws (its number, text, speaker, time fields, SRT block, split
// chips), whether the playhead lies in it and, while playing, its words with
// the current ones marked. The editor hands it each new list and playhead;
// a change to one row updates that row only, so the field being typed in
// keeps its delegate. Main thread.
class SubtitleSegmentListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the subtitle editor")

public:
    enum Role {
        NumberRole = Qt::UserRole + 1,
        SegmentTextRole,
        SpeakerRole,     // "" for no speaker
        StartTextRole,   // "m:ss.mmm"
        EndTextRole,
        SrtTimingRole,   // "hh:mm:ss,mmm --> hh:mm:ss,mmm"
        SrtTextRole,     // the speaker prefix and the text
        ActiveRole,      // the playhead lies in the segment
        SplittingRole,   // its split chooser is open
        CanMergeRole,    // not the last row
        SplitWordsRole,  // the words to split before, trimmed
        FlowWordsRole,   // its display words while it plays
        CurrentWordsRole, // the positions in FlowWords of the words under the playhead
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A new list: rows that only changed in place are updated, a list of
    // another length is reset.
    void setSegments(const std::vector<HistorySegment>& segments);
    void setSplitting(int index);
    // The playback position (seconds) and whether the clip plays.
    void setPlayhead(double seconds, bool playing);

private:
    bool active(std::size_t row) const;
    void rowsChanged(int first, int last, const QList<int>& roles);

    std::vector<HistorySegment> m_segments;
    int m_splitting = -1;
    double m_playhead = 0;
    bool m_playing = false;
};

} // namespace qm
