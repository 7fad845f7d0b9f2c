// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchCountSourceListModel.h"

#include <QAbstractListModel>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The stored count results of the selected research, newest first: the
// quoted term, whether case mattered, the total and one label and count per
// counted source.
class ResearchCountCardListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research workspace")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { CountIDRole = Qt::UserRole + 1, TermRole, CaseRole, TotalRole, SourcesRole };
    struct Row {
        QUuid id;
        QString term;      // “term”
        QString caseLabel; // "Case sensitive" / "Case insensitive"
        QString total;
        std::vector<ResearchCountSourceListModel::Row> sources;
        bool operator==(const Row&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(m_rows.size()); }

    void setRows(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return m_rows; }

signals:
    void countChanged();

private:
    std::vector<Row> m_rows;
    // One list of source lines per card, made with the cards, owned here.
    std::vector<ResearchCountSourceListModel*> m_sources;
};

} // namespace qm
