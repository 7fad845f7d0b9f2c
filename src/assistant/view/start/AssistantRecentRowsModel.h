// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantRecentRow.h"
#include "ui/RowListModel.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The recent chats or the recent library items of the "Continue work" strip.
class AssistantRecentRowsModel : public RowListModel<AssistantRecentRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the start screen's view model")

public:
    enum Role { KeyRole = Qt::UserRole + 1, TitleRole, KindRole, SymbolRole, TintRole, DateRole, EnabledRole };

    explicit AssistantRecentRowsModel(QObject* parent = nullptr);

    // Resets only when the rows changed.
    void setRows(const QList<AssistantRecentRow>& rows);
};

} // namespace qm
