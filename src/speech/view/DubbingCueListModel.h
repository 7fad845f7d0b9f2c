// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/dubbing/DubbingCue.h"

#include <QAbstractListModel>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The rows of the cue review: one per cue of the service, in its order, with
// the screen's tick and regeneration mark. Main thread.
class DubbingCueListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the dubbing sheet's view model")

public:
    enum Role {
        IdxRole = Qt::UserRole + 1,
        SpeakerRole,
        SpeakerColorRole,
        TimeLabelRole,
        TextRole,
        UntranslatedRole,
        SelectedRole,
        MarkedRole,
        AccessibleNameRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A new sheet resets the list; the same cues with other texts, ticks or
    // marks change only the rows that differ, so an edited row keeps its field.
    void show(const std::vector<DubbingCue>& cues, const QSet<int>& selected, const QSet<int>& marked);

    // "%d:%02d": whole minutes and the remaining seconds, truncated.
    static QString timeLabel(double seconds);
    // Index into the six speaker colours; the same label always gives the same one.
    static int speakerColorIndex(const QString& label);

private:
    std::vector<DubbingCue> m_cues;
    QSet<int> m_selected;
    QSet<int> m_marked;
};

} // namespace qm
