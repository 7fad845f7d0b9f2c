// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/view/DubbingCueListModel.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

#include <QHash>

#include <cmath>
#include <cstdlib>

namespace qm {

// Serves the cue rows to a view from copies of the cues, the ticked indices and the marked ones.
// `show` replaces these copies, either under a full reset or in place, and `data` computes labels
// and colours from them on each read. Ticks and marks are looked up by a cue's own `idx`, not by
// its row.
int DubbingCueListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_cues.size());
}

QString DubbingCueListModel::timeLabel(double seconds)
{
    // Negative times become 0, and so does NaN, because `std::max` returns its first argument when
    // the comparison fails. 75.9 gives 75 and reads 1:15; with no hour part, 3600 reads 60:00.
    const auto whole = static_cast<qint64>(std::max(0.0, std::floor(seconds)));
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

int DubbingCueListModel::speakerColorIndex(const QString& label)
{
    // The explicit seed 0 replaces Qt's per-process random seed, so colours hold between runs. The
    // hash is unsigned, which keeps the remainder within 0 to 5.
    return static_cast<int>(qHash(label, 0) % 6);
}

QVariant DubbingCueListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const DubbingCue& cue = m_cues[static_cast<std::size_t>(index.row())];
    switch (role) {
    case IdxRole: return cue.idx;
    case SpeakerRole: return cue.spk;
    case SpeakerColorRole: return speakerColorIndex(cue.spk);
    case TimeLabelRole: return timeLabel(cue.start);
    case TextRole: return cue.text;
    case UntranslatedRole: return cue.untranslated.value_or(false);
    case SelectedRole: return m_selected.contains(cue.idx);
    case MarkedRole: return m_marked.contains(cue.idx);
    case AccessibleNameRole:
        // `idx` counts from 0 and the spoken number from 1: `idx` 0 is announced as cue 1.
        return formatPlaceholders(localized(QStringLiteral("Cue %d at %@")),
                                  {QString::number(cue.idx + 1), timeLabel(cue.start)});
    default: return {};
    }
}

QHash<int, QByteArray> DubbingCueListModel::roleNames() const
{
    return {{IdxRole, "idx"},           {SpeakerRole, "speaker"},   {SpeakerColorRole, "speakerColor"},
            {TimeLabelRole, "timeLabel"}, {TextRole, "text"},         {UntranslatedRole, "untranslated"},
            {SelectedRole, "selected"},   {MarkedRole, "marked"},     {AccessibleNameRole, "accessibleName"}};
}

void DubbingCueListModel::show(const std::vector<DubbingCue>& cues, const QSet<int>& selected, const QSet<int>& marked)
{
    // Rows are the same when each position holds the same `idx`; an added, removed or reordered
    // cue leads to the reset.
    const bool sameRows = cues.size() == m_cues.size()
                          && std::equal(cues.begin(), cues.end(), m_cues.begin(),
                                        [](const DubbingCue& a, const DubbingCue& b) { return a.idx == b.idx; });
    if (!sameRows) {
        beginResetModel();
        m_cues = cues;
        m_selected = selected;
        m_marked = marked;
        endResetModel();
        return;
    }
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const int idx = cues[i].idx;
        const bool changed = !(cues[i] == m_cues[i]) || selected.contains(idx) != m_selected.contains(idx)
                             || marked.contains(idx) != m_marked.contains(idx);
        m_cues[i] = cues[i];
        if (changed) {
            m_selected = selected;
            m_marked = marked;
            const QModelIndex at = index(static_cast<int>(i));
            emit dataChanged(at, at);
        }
    }
    m_selected = selected;
    m_marked = marked;
}

} // namespace qm
