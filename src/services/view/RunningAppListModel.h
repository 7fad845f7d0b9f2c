// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/capture/RunningAppEntry.h"
#include "ui/RowListModel.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The programs the application audio picker lists, as rows.
class RunningAppListModel : public RowListModel<RunningAppEntry> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application audio picker's view model")

public:
    enum Role { BundleIDRole = Qt::UserRole + 1, NameRole, IconNameRole };

    explicit RunningAppListModel(QObject* parent = nullptr);

    void setEntries(const QList<RunningAppEntry>& entries);
    const std::vector<RunningAppEntry>& entries() const { return rows(); }
};

} // namespace qm
