// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// Research as the workspace lists it: the saved-research rows (title, the
// passage or exact-count summary, whether it is the selected one) and the
// research that uses a source in the source-usage sheet.
class ResearchDossierListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research workspace")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { DossierIDRole = Qt::UserRole + 1, TitleRole, SummaryRole, SelectedRole };
    struct Row {
        QUuid id;
        QString title;
        QString summary;
        bool selected = false;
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
};

} // namespace qm
