// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/DraftSourcesModel.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

namespace {

// Each role asks the disk when it is read, so a deleted folder shows as a document.
const DraftSourcesModel::RowRoles& sourceRoles()
{
    using Model = DraftSourcesModel;
    static const Model::RowRoles roles{
        {Model::PathRole, "path", [](const QUrl& file) { return QVariant(file.toLocalFile()); }},
        {Model::NameRole, "name", [](const QUrl& file) { return QVariant(QFileInfo(file.toLocalFile()).fileName()); }},
        {Model::ParentRole, "parentPath",
         [](const QUrl& file) {
             return QVariant(QDir::toNativeSeparators(QFileInfo(file.toLocalFile()).absolutePath()));
         }},
        {Model::IsFolderRole, "isFolder", [](const QUrl& file) { return QVariant(QFileInfo(file.toLocalFile()).isDir()); }},
    };
    return roles;
}

} // namespace

DraftSourcesModel::DraftSourcesModel(QObject* parent) : RowListModel(sourceRoles(), parent) {}

void DraftSourcesModel::setFiles(const QList<QUrl>& files)
{
    resetRowsWhenChanged(files);
}

} // namespace qm
