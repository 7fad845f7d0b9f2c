// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/SubtitleSegmentListModel.h"

#include "library/SubtitleEditing.h"


namespace qm {

namespace {

QStringList flowWords(const HistorySegment& segment)
{
    QStringList words;
    for (const HistoryWord& word : SubtitleEditing::wordsForDisplay(segment))
        words << word.word;
    return words;
}

QList<int> currentWords(const HistorySegment& segment, double playhead)
{
    QList<int> current;
    const float time = float(playhead);
    const std::vector<HistoryWord> words = SubtitleEditing::wordsForDisplay(segment);
    for (std::size_t i = 0; i < words.size(); ++i)
        if (SubtitleEditing::isWordCurrent(words[i], time))
            current << int(i);
    return current;
}

QStringList splitWords(const HistorySegment& segment)
{
    QStringList words;
    for (const HistoryWord& word : SubtitleEditing::wordsForDisplay(segment)) {
        QString trimmed = word.word;
        while (trimmed.startsWith(u' ') || trimmed.startsWith(u'\t'))
            trimmed.remove(0, 1);
        while (trimmed.endsWith(u' ') || trimmed.endsWith(u'\t'))
            trimmed.chop(1);
        words << trimmed;
    }
    return words;
}

} // namespace

int SubtitleSegmentListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_segments.size());
}

bool SubtitleSegmentListModel::active(std::size_t row) const
{
    return SubtitleEditing::isSegmentActive(m_segments[row], m_playhead);
}

QVariant SubtitleSegmentListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) >= m_segments.size())
        return {};
    const std::size_t row = std::size_t(index.row());
    const HistorySegment& segment = m_segments[row];
    switch (role) {
    case NumberRole: return index.row() + 1;
    case SegmentTextRole: return segment.text;
    case SpeakerRole: return segment.speakerId.value_or(QString());
    case StartTextRole: return SubtitleEditing::fieldTimecode(segment.start);
    case EndTextRole: return SubtitleEditing::fieldTimecode(segment.end);
    case SrtTimingRole:
        return SubtitleEditing::subtitleTimecode(segment.start) + QStringLiteral(" --> ")
               + SubtitleEditing::subtitleTimecode(segment.end);
    case SrtTextRole: return SubtitleEditing::speakerPrefix(segment) + segment.text;
    case ActiveRole: return active(row);
    case SplittingRole: return m_splitting == index.row();
    case CanMergeRole: return row + 1 < m_segments.size();
    case SplitWordsRole: return m_splitting == index.row() ? splitWords(segment) : QStringList();
    case FlowWordsRole: return m_playing && active(row) ? flowWords(segment) : QStringList();
    case CurrentWordsRole:
        return QVariant::fromValue(m_playing && active(row) ? currentWords(segment, m_playhead) : QList<int>());
    default: return {};
    }
}

QHash<int, QByteArray> SubtitleSegmentListModel::roleNames() const
{
    return {{NumberRole, "number"},       {SegmentTextRole, "segmentText"}, {SpeakerRole, "speaker"},
            {StartTextRole, "startText"}, {EndTextRole, "endText"},         {SrtTimingRole, "srtTiming"},
            {SrtTextRole, "srtText"},     {ActiveRole, "active"},           {SplittingRole, "splitting"},
            {CanMergeRole, "canMerge"},   {SplitWordsRole, "splitWords"},   {FlowWordsRole, "flowWords"},
            {CurrentWordsRole, "currentWords"}};
}

void SubtitleSegmentListModel::rowsChanged(int first, int last, const QList<int>& roles)
{
    if (first <= last)
        emit dataChanged(index(first), index(last), roles);
}

void SubtitleSegmentListModel::setSegments(const std::vector<HistorySegment>& segments)
{
    if (segments.size() != m_segments.size()) {
        beginResetModel();
        m_segments = segments;
        endResetModel();
        return;
    }
    int first = int(segments.size());
    int last = -1;
    for (std::size_t row = 0; row < segments.size(); ++row) {
        if (segments[row] == m_segments[row])
            continue;
        first = std::min(first, int(row));
        last = int(row);
    }
    m_segments = segments;
    rowsChanged(first, last, {});
}

void SubtitleSegmentListModel::setSplitting(int index)
{
    const int before = std::exchange(m_splitting, index);
    for (int row : {before, index})
        if (row >= 0 && row < rowCount())
            rowsChanged(row, row, {SplittingRole, SplitWordsRole});
}

void SubtitleSegmentListModel::setPlayhead(double seconds, bool playing)
{
    std::vector<bool> before;
    before.reserve(m_segments.size());
    for (std::size_t row = 0; row < m_segments.size(); ++row)
        before.push_back(active(row));
    const bool playingChanged = playing != m_playing;
    m_playhead = seconds;
    m_playing = playing;
    // Rows that light up or go dark, and the lit rows whose current word may move.
    for (std::size_t row = 0; row < m_segments.size(); ++row)
        if (before[row] || active(row) || playingChanged)
            rowsChanged(int(row), int(row), {ActiveRole, FlowWordsRole, CurrentWordsRole});
}

} // namespace qm
