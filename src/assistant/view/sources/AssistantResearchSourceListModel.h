// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The research library's sources as the research sources sheet lists them:
// each with its title, its author (empty when none) and whether the chat
// works on it. A refresh with the same sources in the same order changes the
// rows in place, so a checkbox keeps its keyboard focus.
class AssistantResearchSourceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research sources sheet's model")

public:
    struct Row {
        QUuid id;
        QString title;
        QString author;
        bool checked = false;
        friend bool operator==(const Row&, const Row&) = default;
    };
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, AuthorRole, CheckedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return m_rows; }

private:
    std::vector<Row> m_rows;
};

} // namespace qm
