// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qm {

// One row of the recent-results strip, with its texts already written out.
struct RecentResultRow {
    QString id;           // the item's id, without braces
    QString sourceName;
    QString kind;         // the source's case name: voiceMemo, dictation, file, url
    QString duration;     // empty without segments
    QString language;     // upper-case code; empty without one
    QString relativeDate;
    QDateTime createdAt;  // what `relativeDate` counts from
    QString actionsLabel; // "Result actions: <name>"
};

// The rows of the recent-results strip, newest first. Main thread.
class RecentResultsListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the recent-results strip")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        SourceNameRole,
        KindRole,
        DurationRole,
        LanguageRole,
        RelativeDateRole,
        ActionsLabelRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<RecentResultRow> rows);
    // Rewrites each row's relative date with `text` of its creation time and
    // reports the rows whose text changed, without resetting the list (a reset
    // would drop the focus and hover of the row under the pointer).
    void refreshRelativeDates(const std::function<QString(const QDateTime&)>& text);
    const QList<RecentResultRow>& rows() const { return m_rows; }

private:
    QList<RecentResultRow> m_rows;
};

} // namespace qm
