// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The model download cards, one row per running download in the download
// centre's order, as the cards show them. A new list is merged in by id, so a
// download that comes or goes inserts or removes only its own row and the
// other cards keep their delegates. Main thread.
class ModelDownloadCardList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the model download cards' view model")

public:
    // One card's contents, every text ready to show.
    struct Row {
        QString id;
        QString title;
        QString percentText;       // empty while the progress is unknown
        bool determinate = false;  // a fraction is known
        double fraction = 0;       // 0...1 when determinate
        bool canCancel = false;
        QString destinationText;   // empty unless developer details are shown
        QString note;              // empty: no note line
        bool operator==(const Row&) const = default;
    };

    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        PercentTextRole,
        DeterminateRole,
        FractionRole,
        CanCancelRole,
        DestinationTextRole,
        NoteRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row>& rows() const { return m_rows; }
    // Makes the list equal to `rows` with row-wise inserts, removals and changes.
    void setRows(const QList<Row>& rows);

private:
    void removeRowAt(int row);
    void insertRowAt(int row, const Row& value);

    QList<Row> m_rows;
};

} // namespace qm
