// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The saved research collections as the research sources sheet lists them:
// each with its title, its detail line (an exact count or the number of saved
// passages) and whether it is the chat's collection.
class AssistantResearchCollectionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research sources sheet's model")

public:
    struct Row {
        QUuid id;
        QString title;
        QString detail;
        bool inThisChat = false;
        friend bool operator==(const Row&, const Row&) = default;
    };
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, DetailRole, InThisChatRole };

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
