// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

// One entry of a picker of the job setup sheet: the stored value and the text shown.
struct JobSheetChoice {
    QString value;
    QString title;

    friend bool operator==(const JobSheetChoice&, const JobSheetChoice&) = default;
};

// The entries of one picker of the job setup sheet, in the order shown. Main thread.
class JobSheetChoiceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the job setup sheet")

public:
    enum Role { ValueRole = Qt::UserRole + 1, TitleRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Resets the pickers only when the entries differ: the sheet refills on
    // every change of the setup (scan and install progress among them).
    void setChoices(QList<JobSheetChoice> choices);
    // The row holding `value`; -1 when none does.
    int indexOf(const QString& value) const;
    // The value of a row; empty outside the list.
    QString valueAt(int row) const;
    QString titleAt(int row) const;

private:
    QList<JobSheetChoice> m_choices;
};

} // namespace qm
