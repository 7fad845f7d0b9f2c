// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

struct HistoryItem;

// The "DONE TODAY" rows of the activity center: the library's results created
// on the current local day, in the library's order, at most twelve. Each row
// has its id, its name as stored, its time and the label of its actions menu.
class TodayResultsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the activity center")

public:
    enum Role { IdRole = Qt::UserRole + 1, SourceNameRole, TimeRole, MenuLabelRole };

    // One row as the section reads it.
    struct Row {
        QUuid id;
        QString sourceName;
        QDateTime createdAt;
        bool operator==(const Row&) const = default;
    };

    static constexpr std::size_t maximumRows = 12;

    using QAbstractListModel::QAbstractListModel;

    // The items of `items` (newest first, as the library keeps them) created
    // on the local day of `now`, in that order, the first twelve only.
    static std::vector<Row> todayRows(const std::vector<HistoryItem>& items, const QDateTime& now);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return m_rows; }
    void refreshTexts();

private:
    std::vector<Row> m_rows;
};

} // namespace qm
