// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/RowListModel.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The project labels the chat history's menu offers, as stored, in the order
// the filter gives them.
class AssistantHistoryProjectsModel : public RowListModel<QString> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the chat history sheet's model")

public:
    enum Role { LabelRole = Qt::UserRole + 1 };

    explicit AssistantHistoryProjectsModel(QObject* parent = nullptr);

    // Resets only when the labels changed, so an open menu keeps its entries.
    void setLabels(const QStringList& labels);
    QStringList labels() const { return {rows().begin(), rows().end()}; }
};

} // namespace qm
