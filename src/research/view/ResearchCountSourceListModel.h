// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The per-source lines of one stored count: each counted source's label and
// its count, in the order the count stored them.
class ResearchCountSourceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a count result's card")

public:
    enum Role { LabelRole = Qt::UserRole + 1, CountRole };
    struct Row {
        QString label;
        QString count;
        bool operator==(const Row&) const = default;
    };

    explicit ResearchCountSourceListModel(std::vector<Row> rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    const std::vector<Row>& rows() const { return m_rows; }

private:
    std::vector<Row> m_rows;
};

} // namespace qm
