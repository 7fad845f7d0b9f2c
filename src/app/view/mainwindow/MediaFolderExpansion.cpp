// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view/mainwindow/MediaFolderExpansion.h"

#include "base/WorkPool.h"
#include "services/media/MediaExtensions.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace qm {

namespace {

namespace fs = std::filesystem;

bool isHiddenName(const fs::path& path)
{
    const std::string name = path.filename().native();
    return !name.empty() && name.front() == '.';
}

bool isMediaFileName(const fs::path& path)
{
    // The extension check needs only the name; decoding it alone keeps the
    // walk cheap for the many files that are not media.
    return hasMediaExtension(QFile::decodeName(QByteArray::fromStdString(path.filename().native())));
}

// Native (UTF-8) paths of the media files under `root`. The directory entries
// carry their type from the directory listing, so most entries cost no stat.
std::vector<std::string> mediaPathsUnder(const fs::path& root, const std::stop_token& stop)
{
    std::vector<std::string> found;
    std::error_code error;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    if (error)
        return found;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error || stop.stop_requested())
            break;
        const fs::directory_entry& entry = *it;
        if (isHiddenName(entry.path())) {
            it.disable_recursion_pending();  // a hidden folder is not entered
            continue;
        }
        if (entry.is_symlink(error) || !entry.is_regular_file(error))
            continue;
        if (isMediaFileName(entry.path()))
            found.push_back(entry.path().native());
    }
    return found;
}

QUrl urlFromNativePath(const std::string& path)
{
    return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path)));
}

bool isFolder(const QUrl& url)
{
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir();
}

} // namespace

QList<QUrl> expandMediaFolder(const QUrl& folder, std::stop_token stop)
{
    if (!folder.isLocalFile())
        return {};
    std::vector<std::string> paths =
        mediaPathsUnder(fs::path(QFile::encodeName(folder.toLocalFile()).toStdString()), stop);
    // Byte order of UTF-8 is code-point order, unlike QString's UTF-16 order.
    std::sort(paths.begin(), paths.end());
    QList<QUrl> urls;
    urls.reserve(static_cast<qsizetype>(paths.size()));
    for (const std::string& path : paths)
        urls.append(urlFromNativePath(path));
    return urls;
}

QList<QUrl> expandStagedMediaUrls(const QList<QUrl>& urls, std::stop_token stop)
{
    QList<QUrl> staged;
    for (const QUrl& url : urls) {
        if (isFolder(url))
            staged.append(expandMediaFolder(url, stop));
        else
            staged.append(url);
    }
    return staged;
}

void expandStagedMediaUrlsAsync(WorkPool& pool, const QList<QUrl>& urls, QObject* receiver,
                                std::function<void(QList<QUrl>)> completion)
{
    pool.start(
        receiver, [urls](std::stop_token stop) { return expandStagedMediaUrls(urls, std::move(stop)); },
        [completion = std::move(completion)](QList<QUrl> staged) { completion(std::move(staged)); });
}

} // namespace qm
