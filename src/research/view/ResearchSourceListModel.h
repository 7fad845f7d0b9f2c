// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

struct ResearchSource;

// Sources as the workspace lists them: the sidebar's rows, the new-research
// form's checkboxes and the add-sources sheet's list, each with whether it
// is ticked there. A change of the ticks alone updates only those rows.
class ResearchSourceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research workspace")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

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
    struct Row {
        QUuid id;
        QString title;
        QString characters; // "%d extracted characters"
        QString importNote; // looked up; empty: none
        QString author;     // as stored; empty: none
        bool hasOriginal = false;
        bool operator==(const Row&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    static Row rowOf(const ResearchSource& source);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(m_rows.size()); }

    // Replaces the rows; unchanged rows stay as they are.
    void setRows(std::vector<Row> rows);
    void setChecked(const QSet<QUuid>& checked);
    const std::vector<Row>& rows() const { return m_rows; }

signals:
    void countChanged();

private:
    std::vector<Row> m_rows;
    QSet<QUuid> m_checked;
};

} // namespace qm
