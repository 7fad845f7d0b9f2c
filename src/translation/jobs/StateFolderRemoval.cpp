// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/StateFolderRemoval.h"

#include <QFile>

#include <filesystem>

namespace qm {

namespace fs = std::filesystem;

bool isRealFolder(const QString& path)
{
    std::error_code error;
    return fs::symlink_status(fs::path(QFile::encodeName(path).toStdString()), error).type() == fs::file_type::directory;
}

void removeStateFolder(const QString& path)
{
    const fs::path target(QFile::encodeName(path).toStdString());
    std::error_code error;
    const fs::file_status status = fs::symlink_status(target, error); // lstat: links are not followed
    if (status.type() == fs::file_type::not_found)
        return;
    if (error)
        throw fs::filesystem_error("lstat", target, error);
    if (status.type() == fs::file_type::directory)
        fs::remove_all(target); // remove_all does not descend through links inside
    else
        fs::remove(target); // a link or a stray file under our name: only it goes
}

} // namespace qm
