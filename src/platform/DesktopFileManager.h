// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileManager.h"

#include <QDBusConnection>
#include <QUrl>

#include <functional>

namespace qm {

// The file manager of a freedesktop session: a file is selected through the
// org.freedesktop.FileManager1 interface on the session bus (Nautilus, Dolphin,
// Nemo, Thunar and others offer it); when no such service answers, or the
// call fails, the file's folder is opened with the desktop's default handler.
class DesktopFileManager final : public FileManager {
public:
    using UrlOpener = std::function<bool(const QUrl& url)>;

    // Defaults: the session bus and QDesktopServices::openUrl.
    explicit DesktopFileManager(QDBusConnection connection = QDBusConnection::sessionBus(), UrlOpener open = {});

    void revealFile(const QString& path) override;
    void revealFiles(const QStringList& paths) override;
    void openFolder(const QString& path) override;

private:
    QDBusConnection m_connection;
    UrlOpener m_open;
};

} // namespace qm
