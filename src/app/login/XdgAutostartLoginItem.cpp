// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/login/XdgAutostartLoginItem.h"

#include "base/AtomicFile.h"
#include "platform/StandardFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QHash>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace qm {

namespace {

// Desktop entry values of the main group, keyed by name; other groups are ignored.
QHash<QString, QString> mainGroupValues(const QByteArray& text)
{
    QHash<QString, QString> values;
    bool inMainGroup = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (inMainGroup && equals > 0)
            values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return values;
}

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(QString entryPath, QString executablePath)
    : m_entryPath(std::move(entryPath)), m_executablePath(std::move(executablePath))
{
    removeOrphanedTemporaryFiles(m_entryPath);
}

XdgAutostartLoginItem XdgAutostartLoginItem::forApplication(const QString& bundleIdentifier)
{
    return XdgAutostartLoginItem(StandardFolders::configuration() + QStringLiteral("/autostart/") + bundleIdentifier +
                                     QStringLiteral(".desktop"),
                                 QCoreApplication::applicationFilePath());
}

bool XdgAutostartLoginItem::isEnabled() const
{
    const QFileInfo info(m_entryPath);
    if (info.isSymLink() || !info.isFile())
        return false;
    QFile file(m_entryPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(64 * 1024);
    if (!text.contains("[Desktop Entry]"))
        return false;
    const auto values = mainGroupValues(text);
    return values.value(QStringLiteral("Hidden")) != u"true" &&
           values.value(QStringLiteral("X-GNOME-Autostart-enabled")) != u"false";
}

QString XdgAutostartLoginItem::quotedExecArgument(const QString& argument)
{
    QString quoted;
    quoted.reserve(argument.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : argument) {
        // Inside quotes these four are escaped with a backslash; the string
        // escape of the file format then doubles every backslash.
        if (c == u'"' || c == u'`' || c == u'$')
            quoted += QStringLiteral("\\\\");
        else if (c == u'\\')
            quoted += QStringLiteral("\\\\\\");
        // A literal percent sign is written as "%%" (field codes begin with %).
        if (c == u'%')
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QByteArray XdgAutostartLoginItem::entryText(const QString& executablePath)
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Quillmarsh\n");
    text += QStringLiteral("Exec=") + quotedExecArgument(executablePath) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

void XdgAutostartLoginItem::registerItem()
{
    if (m_executablePath.contains(QLatin1Char('\n')) || m_executablePath.contains(QLatin1Char('\r')))
        throw std::runtime_error("The application's path cannot be written into a login entry.");
    const QString folder = QFileInfo(m_entryPath).absolutePath();
    if (!QDir().mkpath(folder))
        throw std::runtime_error(("Cannot create the folder " + folder + ".").toStdString());
    try {
        writeFileAtomically(m_entryPath, entryText(m_executablePath), 0644);
    } catch (const AtomicWriteError& error) {
        throw std::runtime_error(error.what());
    }
}

void XdgAutostartLoginItem::unregisterItem()
{
    const QFileInfo info(m_entryPath);
    if (!info.exists() && !info.isSymLink())
        return;
    const QByteArray path = QFile::encodeName(m_entryPath);
    if (::unlink(path.constData()) != 0)
        throw std::runtime_error(("Cannot remove " + m_entryPath + ": " + QString::fromLocal8Bit(std::strerror(errno)))
                                     .toStdString());
}

} // namespace qm
