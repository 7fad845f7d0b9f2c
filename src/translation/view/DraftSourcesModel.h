// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/RowListModel.h"

#include <QList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The files and folders chosen for the next file job, in the order added:
// each row's path, its last component, the folder that holds it, and whether
// it is a folder (asked of the disk each time a row is drawn, so a deleted
// folder shows as a document).
class DraftSourcesModel : public RowListModel<QUrl> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the files panel")

public:
    enum Role { PathRole = Qt::UserRole + 1, NameRole, ParentRole, IsFolderRole };

    explicit DraftSourcesModel(QObject* parent = nullptr);

    // Resets only when the files changed.
    void setFiles(const QList<QUrl>& files);
};

} // namespace qm
