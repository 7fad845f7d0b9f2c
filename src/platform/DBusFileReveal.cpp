// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DBusFileReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace qm {

namespace {

constexpr int showItemsTimeoutMilliseconds = 5000;

} // namespace

void DBusFileReveal::reveal(const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, showItemsTimeoutMilliseconds);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return;
    // No file manager on the bus: the folder itself is the next best thing.
    QProcess::startDetached(QStringLiteral("/usr/bin/xdg-open"), {QFileInfo(path).absolutePath()});
}

} // namespace qm
