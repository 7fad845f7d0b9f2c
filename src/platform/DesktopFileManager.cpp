// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopFileManager.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace qm {

DesktopFileManager::DesktopFileManager(QDBusConnection connection, UrlOpener open)
    : m_connection(std::move(connection)), m_open(std::move(open))
{
    if (!m_open)
        m_open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

FileManager& FileManager::desktop()
{
    static DesktopFileManager manager;
    return manager;
}

void DesktopFileManager::revealFile(const QString& path)
{
    revealFiles(QStringList{path});
}

void DesktopFileManager::revealFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const QString folder = QFileInfo(paths.first()).absolutePath();
    if (!m_connection.isConnected()) {
        openFolder(folder);
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    QStringList uris;
    for (const QString& path : paths)
        uris.append(QUrl::fromLocalFile(path).toString());
    // The second argument is the startup-notification id; none is known here.
    message << uris << QString();
    // Asked without waiting: starting a file manager can take seconds.
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [open = m_open, folder](QDBusPendingCallWatcher* call) {
            if (QDBusPendingReply<> reply = *call; reply.isError())
                open(QUrl::fromLocalFile(folder));
            call->deleteLater();
        });
}

void DesktopFileManager::openFolder(const QString& path)
{
    m_open(QUrl::fromLocalFile(path));
}

} // namespace qm
