// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "example/ExampleJobStep.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm::test {

// A list in a view model is a list model: the view's Repeater or ListView
// creates one delegate per row and reads the roles as required properties
// (`required property string title`).
class ExampleJobStepsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the view model that shows the steps")
public:
    enum Role { TitleRole = Qt::UserRole + 1, DoneRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces every row at once. A long list that changes a row at a time
    // inserts, removes and reports changed rows instead, so the view keeps the
    // other delegates.
    void setSteps(const QList<ExampleJobStep>& steps);

private:
    QList<ExampleJobStep> m_steps;
};

} // namespace qm::test
