// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SourcesControl.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

// The source library's rows as the Listen & Ask pane lists them: title, where
// it comes from, the status word (a failed source shows its own error), the
// transcript's length and whether the row is the active source. Main thread.
class TrackedSourceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the Listen & Ask pane")

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, LabelRole, StatusWordRole, ReadyRole, FailedRole, CountTextRole,
                ActiveRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<SourcesControl::SourceRow> rows, std::optional<QString> activeId);
    // Redraws the texts in the interface language.
    void retranslate();

private:
    QList<SourcesControl::SourceRow> m_rows;
    std::optional<QString> m_activeId;
};

} // namespace qm
