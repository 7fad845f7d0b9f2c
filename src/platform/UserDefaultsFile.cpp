// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UserDefaultsFile.h"

#include "base/BoundedRead.h"
#include "base/Json.h"
#include "platform/DamagedDefaultsCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

UserDefaultsFile sessionOnly(const QString& path, const QString& why)
{
    return {{}, {}, QStringLiteral("%1 %2; settings changed in this session will not be saved").arg(path, why)};
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

std::optional<QHash<QString, QJsonValue>> parse(const QByteArray& text)
{
    try {
        const QJsonObject object = json::parseObject(text);
        QHash<QString, QJsonValue> values;
        for (auto it = object.begin(); it != object.end(); ++it)
            values.insert(it.key(), it.value());
        return values;
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

// Reads the regular file at `readPath`; changes go to `writePath`.
UserDefaultsFile openRegular(const QString& path, const QString& readPath, bool isLinkTarget)
{
    QFile file(readPath);
    if (!file.open(QIODevice::ReadOnly))
        return sessionOnly(path, QStringLiteral("exists but cannot be read (%1)").arg(file.errorString()));
    const std::optional<QByteArray> text = readAtMost(file, UserDefaultsFile::maximumFileBytes);
    if (!text)
        return sessionOnly(path, QStringLiteral("is larger than %1 bytes").arg(UserDefaultsFile::maximumFileBytes));
    if (auto values = parse(*text))
        return {std::move(*values), readPath, {}};
    if (isLinkTarget)
        return sessionOnly(path, QStringLiteral("links to %1, which cannot be parsed").arg(readPath));
    file.close();
    // Copied aside before the first change replaces it, so the user's earlier
    // values can still be recovered.
    DamagedDefaultsCopy::keep(path, *text);
    return {{}, path, {}};
}

UserDefaultsFile openLink(const QString& path)
{
    struct stat target {};
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return sessionOnly(path, QStringLiteral("is a symbolic link that cannot be followed (%1)").arg(systemError(errno)));
    if (!S_ISREG(target.st_mode) || target.st_uid != ::geteuid())
        return sessionOnly(path, QStringLiteral("is a symbolic link to something other than a regular file of this user"));
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty())
        return sessionOnly(path, QStringLiteral("is a symbolic link that cannot be resolved"));
    return openRegular(path, resolved, true);
}

} // namespace

UserDefaultsFile UserDefaultsFile::open(const QString& path)
{
    // A copy kept by an earlier version may still hold a secret in the clear.
    DamagedDefaultsCopy::scrub(path, maximumFileBytes);
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT)
            return {{}, path, {}};
        return sessionOnly(path, QStringLiteral("cannot be examined (%1)").arg(systemError(errno)));
    }
    if (S_ISLNK(status.st_mode))
        return openLink(path);
    if (!S_ISREG(status.st_mode))
        return sessionOnly(path, QStringLiteral("is not a regular file"));
    return openRegular(path, path, false);
}

} // namespace qm
