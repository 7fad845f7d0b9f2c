// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/DraftSourcesModel.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

int DraftSourcesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant DraftSourcesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const QString path = m_files.at(index.row()).toLocalFile();
    const QFileInfo info(path);
    switch (role) {
    case PathRole: return path;
    case NameRole: return info.fileName();
    case ParentRole: return QDir::toNativeSeparators(info.absolutePath());
    case IsFolderRole: return info.isDir();
    default: return {};
    }
}

QHash<int, QByteArray> DraftSourcesModel::roleNames() const
{
    return {{PathRole, "path"}, {NameRole, "name"}, {ParentRole, "parentPath"}, {IsFolderRole, "isFolder"}};
}

void DraftSourcesModel::setFiles(const QList<QUrl>& files)
{
    if (files == m_files)
        return;
    beginResetModel();
    m_files = files;
    endResetModel();
}

} // namespace qm
