// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchSourceListRow.h"
#include "ui/RowListModel.h"

#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

struct ResearchSource;

// Sources as the workspace lists them: the sidebar's rows, the new-research
// form's checkboxes and the add-sources sheet's list, each with whether it
// is ticked there. A change of the ticks alone updates only those rows.
class ResearchSourceListModel : public RowListModel<ResearchSourceListRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research workspace")

public:
    enum Role {
        SourceIDRole = Qt::UserRole + 1,
        TitleRole,
        CharactersRole,
        ImportNoteRole,
        AuthorRole,
        HasOriginalRole,
        CheckedRole,
    };
    using Row = ResearchSourceListRow;

    explicit ResearchSourceListModel(QObject* parent = nullptr);

    static Row rowOf(const ResearchSource& source);

    QVariant data(const QModelIndex& index, int role) const override;

    // Replaces the rows; unchanged rows stay as they are.
    void setRows(std::vector<Row> rows);
    void setChecked(const QSet<QUuid>& checked);

private:
    QSet<QUuid> m_checked;
};

} // namespace qm
