// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/TranscriptRowsModel.h"

#include "core/Localization.h"
#include "library/detail/HighlightedText.h"
#include "library/detail/SegmentRowText.h"

#include <algorithm>
#include <vector>

namespace qm {

// Presents a transcript as list rows held in two parallel vectors: the texts, and the segment
// times and speakers, which stay empty for plain lines. New content passes through reset(), while
// hits, mark colour and playback position change existing rows in place by announcing just the
// affected roles. Rich text, speaker line and active state are worked out from that stored state
// each time data() is asked.
TranscriptRowsModel::TranscriptRowsModel(QObject* parent) : QAbstractListModel(parent) {}

int TranscriptRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_texts.size());
}

QVariant TranscriptRowsModel::data(const QModelIndex& index, int role) const
{
    // A valid index has a row of at least zero, so the upper bound is enough. It is checked
    // against the texts, which exist for both kinds of row.
    if (!index.isValid() || index.row() >= m_texts.size())
        return {};
    const int row = index.row();
    // Segments are as many as the texts or none at all, so one test settles the kind of every row
    // and makes indexing by the same row number sound.
    const bool isSegment = !m_segments.empty();
    const QString clock = isSegment ? clockText(m_segments[std::size_t(row)].start) : QString();
    const QString speaker = isSegment ? m_segments[std::size_t(row)].speaker.value_or(QString()) : QString();
    switch (role) {
    case AnchorRole: return m_anchorPrefix + QString::number(row);
    case Qt::DisplayRole:
    case TextRole: return m_texts[row];
    case RichTextRole: return richText(row);
    case ClockRole: return clock;
    case SpeakerRole: return speaker.toUpper();
    case ShowsSpeakerRole: return showsSpeaker(row);
    case SpeakerColorRole: return speakerColorIndex(speaker);
    case ActiveRole: return isActive(row);
    case AccessibleLabelRole: return isSegment ? clock + QStringLiteral(", ") + m_texts[row] : m_texts[row];
    case AccessibleValueRole: return isActive(row) ? localized(QStringLiteral("Current segment")) : QString();
    default: return {};
    }
}

QHash<int, QByteArray> TranscriptRowsModel::roleNames() const
{
    return {{AnchorRole, "anchor"},
            {TextRole, "text"},
            {RichTextRole, "richText"},
            {ClockRole, "clock"},
            {SpeakerRole, "speaker"},
            {ShowsSpeakerRole, "showsSpeaker"},
            {SpeakerColorRole, "speakerColor"},
            {ActiveRole, "active"},
            {AccessibleLabelRole, "accessibleLabel"},
            {AccessibleValueRole, "accessibleValue"}};
}

// Texts and segments are filled in one loop, which keeps them the same length and in the same
// order, as data() relies on.
void TranscriptRowsModel::setSegments(const std::vector<HistorySegment>& segments)
{
    QStringList texts;
    std::vector<Segment> rows;
    texts.reserve(qsizetype(segments.size()));
    rows.reserve(segments.size());
    for (const HistorySegment& segment : segments) {
        texts.append(segment.text);
        rows.push_back({double(segment.start), double(segment.end), segment.speakerId});
    }
    // Set before reset(), so views that read the anchors during the model reset already get the
    // new prefix. When reset() returns early the prefix is still right, because lines and segments
    // can match only when both are empty.
    m_anchorPrefix = QStringLiteral("seg-");
    reset(std::move(texts), std::move(rows));
}

void TranscriptRowsModel::setLines(const QStringList& lines)
{
    m_anchorPrefix = QStringLiteral("para-");
    reset(lines, {});
}

void TranscriptRowsModel::reset(QStringList texts, std::vector<Segment> segments)
{
    // Equal content returns early, so the view keeps its delegates and the hits stay. The sizes
    // are compared first because std::equal with three iterators reads as many elements from the
    // second range as the first one has.
    if (texts == m_texts && segments.size() == m_segments.size()
        && std::equal(segments.begin(), segments.end(), m_segments.begin(), [](const Segment& a, const Segment& b) {
               return a.start == b.start && a.end == b.end && a.speaker == b.speaker;
           }))
        return;
    beginResetModel();
    m_texts = std::move(texts);
    m_segments = std::move(segments);
    // The counts belong to the old texts by row number, so they are dropped; the caller sets hits
    // again for the new rows.
    m_hits.clear();
    endResetModel();
}

void TranscriptRowsModel::setHits(const std::map<int, int>& hits, const QString& query)
{
    QList<int> changed;
    for (int row = 0; row < m_texts.size(); ++row) {
        const auto before = m_hits.find(row);
        const auto after = hits.find(row);
        const int countBefore = before == m_hits.end() ? 0 : before->second;
        const int countAfter = after == hits.end() ? 0 : after->second;
        // A row needs new rich text when its count differs, or when it has hits and the query
        // changed, since other words are then marked. With the same query, going from {2: 1} to
        // {2: 1, 5: 3} announces row 5 alone.
        if (countBefore != countAfter || (countAfter > 0 && query != m_query))
            changed.append(row);
    }
    // Stored before the signals go out, because a view may call data() from within dataChanged.
    m_hits = hits;
    m_query = query;
    rowsChanged(changed, {RichTextRole});
}

void TranscriptRowsModel::setMarkColor(const QString& color)
{
    if (color == m_markColor)
        return;
    m_markColor = color;
    QList<int> marked;
    // Rows without hits have no rich text, so the colour does not touch them.
    for (const auto& [row, count] : m_hits)
        marked.append(row);
    rowsChanged(marked, {RichTextRole});
}

void TranscriptRowsModel::setPlaybackPosition(bool available, double seconds)
{
    // One pass before and one after: this runs on every position tick.
    std::vector<bool> wasActive(m_segments.size());
    for (int row = 0; row < int(m_segments.size()); ++row)
        wasActive[std::size_t(row)] = isActive(row);
    m_playbackAvailable = available;
    m_position = seconds;
    QList<int> changed;
    // Only rows that flip are announced. With segments 0 to 5 and 5 to 8, moving from 4.9 to 5.0
    // reports both rows; moving from 5.0 to 5.1 reports none.
    for (int row = 0; row < int(m_segments.size()); ++row)
        if (isActive(row) != wasActive[std::size_t(row)])
            changed.append(row);
    rowsChanged(changed, {ActiveRole, AccessibleValueRole});
}

std::optional<double> TranscriptRowsModel::startOf(int row) const
{
    if (row < 0 || row >= int(m_segments.size()))
        return std::nullopt;
    return m_segments[std::size_t(row)].start;
}

void TranscriptRowsModel::retranslate()
{
    // The other roles hold no localized text. An empty model is skipped because it has no first or
    // last row to name.
    if (!m_texts.isEmpty())
        emit dataChanged(index(0), index(int(m_texts.size()) - 1), {AccessibleValueRole});
}

// Half-open: at a segment's exact end the next one is active, not this one.
bool TranscriptRowsModel::isActive(int row) const
{
    if (!m_playbackAvailable || row >= int(m_segments.size()))
        return false;
    const Segment& segment = m_segments[std::size_t(row)];
    return m_position >= segment.start && segment.end > m_position;
}

// The speaker line stands above the first of a run of segments by one speaker.
bool TranscriptRowsModel::showsSpeaker(int row) const
{
    if (row >= int(m_segments.size()) || !m_segments[std::size_t(row)].speaker)
        return false;
    return row == 0 || m_segments[std::size_t(row) - 1].speaker != m_segments[std::size_t(row)].speaker;
}

QString TranscriptRowsModel::richText(int row) const
{
    const auto hits = m_hits.find(row);
    // An empty string tells the view that the row has no marked version.
    if (hits == m_hits.end() || hits->second < 1)
        return {};
    return highlightedText(m_texts[row], m_query, hits->second, m_markColor);
}

void TranscriptRowsModel::rowsChanged(const QList<int>& rows, const QList<int>& roles)
{
    // One signal per row, since the changed rows need not be adjacent.
    for (const int row : rows)
        emit dataChanged(index(row), index(row), roles);
}

} // namespace qm
