// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/computer/ComputerToolPaths.h"

#include "assistant/tools/computer/ComputerToolError.h"

#include <QDir>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qm {
namespace {

std::optional<passwd> userRecord(const QByteArray* name, std::vector<char>& buffer)
{
    passwd record{};
    passwd* found = nullptr;
    buffer.assign(16384, 0);
    const int failed = name ? getpwnam_r(name->constData(), &record, buffer.data(), buffer.size(), &found)
                            : getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found);
    if (failed != 0 || !found)
        return std::nullopt;
    return record;
}

// The home folder of a named user, as the shell's "~user" gives it.
QString homeOfUser(const QString& user)
{
    std::vector<char> buffer;
    const QByteArray name = user.toLocal8Bit();
    const std::optional<passwd> record = userRecord(&name, buffer);
    return record && record->pw_dir ? QString::fromLocal8Bit(record->pw_dir) : QString();
}

QString currentUserName()
{
    std::vector<char> buffer;
    const std::optional<passwd> record = userRecord(nullptr, buffer);
    return record && record->pw_name ? QString::fromLocal8Bit(record->pw_name) : QString();
}

std::optional<QString> realPath(const QString& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), resolved))
        return std::nullopt;
    return QFile::decodeName(resolved);
}

bool existsAsEntry(const QString& path, bool* isLink = nullptr)
{
    struct stat status{};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    if (isLink)
        *isLink = S_ISLNK(status.st_mode);
    return true;
}

// Where the path really leads: its deepest existing ancestor resolved through
// its links, followed by the components that do not exist yet. None when that
// ancestor cannot be resolved (a dangling link or a loop).
std::optional<QString> leadsTo(const QString& path)
{
    QString existing = path;
    QStringList missing;
    while (!existsAsEntry(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash < 0)
            return std::nullopt;
        missing.prepend(existing.mid(slash + 1));
        existing = slash == 0 ? u"/"_qs : existing.left(slash);
    }
    const std::optional<QString> resolved = realPath(existing);
    if (!resolved)
        return std::nullopt;
    QString result = *resolved;
    for (const QString& component : missing)
        result += (result.endsWith(u'/') ? u""_qs : u"/"_qs) + component;
    return result;
}

// A regular file that another name also reaches: a hard link, whose other
// name may lie in a protected folder. Hard links to folders do not exist.
bool hasSeveralNames(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_nlink > 1;
}

bool hasHiddenComponent(QStringView relative)
{
    for (const QStringView component : relative.split(u'/', Qt::SkipEmptyParts))
        if (component.startsWith(u'.'))
            return true;
    return false;
}

// The part of `path` strictly below `root`, or none when it is not below it.
std::optional<QStringView> below(const QString& path, const QString& root)
{
    if (root.isEmpty() || !path.startsWith(root + u'/'))
        return std::nullopt;
    return QStringView(path).sliced(root.size() + 1);
}

QStringList writableRoots()
{
    QStringList roots;
    if (const std::optional<QString> home = realPath(QDir::homePath()))
        roots.append(*home);
    const QString user = currentUserName();
    if (!user.isEmpty()) {
        for (const QString& mounts : {u"/media/"_qs + user, u"/run/media/"_qs + user})
            if (const std::optional<QString> resolved = realPath(mounts))
                roots.append(*resolved);
    }
    return roots;
}

} // namespace

QString resolveToolPath(const QString& argument)
{
    QString text = argument.trimmed();
    if (text.startsWith(u'~')) {
        const qsizetype slash = text.indexOf(u'/');
        const QString user = text.mid(1, slash < 0 ? -1 : slash - 1);
        const QString home = user.isEmpty() ? QDir::homePath() : homeOfUser(user);
        // An unknown user is left as written, as the shell leaves it.
        if (!home.isEmpty())
            text = home + (slash < 0 ? QString() : text.mid(slash));
    }
    if (text.startsWith(u'/'))
        return QDir::cleanPath(text);
    return QDir::cleanPath(QDir::homePath() + u'/' + text);
}

QStringList resolvedToolPaths(const QString& argument)
{
    QStringList paths;
    for (const QString& line : argument.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            paths.append(resolveToolPath(trimmed));
    }
    return paths;
}

void checkToolPathAllowed(const QString& path)
{
    bool isLink = false;
    if (existsAsEntry(path, &isLink) && isLink)
        throw ComputerToolError::protectedPath(path);
    const std::optional<QString> target = leadsTo(path);
    if (!target)
        throw ComputerToolError::protectedPath(path);
    for (const QString& root : writableRoots()) {
        if (const std::optional<QStringView> inside = below(*target, root)) {
            if (!inside->isEmpty() && !hasHiddenComponent(*inside))
                return;
        }
    }
    throw ComputerToolError::protectedPath(path);
}

void checkToolPathReadable(const QString& path)
{
    const std::optional<QString> target = realPath(path);
    if (!target)
        throw ComputerToolError::protectedPath(path);
    for (const QString& kernel : {u"/proc"_qs, u"/sys"_qs, u"/dev"_qs})
        if (*target == kernel || target->startsWith(kernel + u'/'))
            throw ComputerToolError::protectedPath(path);
    // The home folder's own path may hold a hidden component; only what lies
    // below it is judged then.
    const std::optional<QString> home = realPath(QDir::homePath());
    const std::optional<QStringView> inHome = home ? below(*target, *home) : std::nullopt;
    if (hasHiddenComponent(inHome ? *inHome : QStringView(*target)))
        throw ComputerToolError::protectedPath(path);
    struct stat status {};
    if (::stat(QFile::encodeName(*target).constData(), &status) == 0 && hasSeveralNames(status))
        throw ComputerToolError::protectedPath(path);
}

void checkToolPathCopyable(const QString& path)
{
    namespace fs = std::filesystem;
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0)
        return; // the copy itself says that nothing is there
    if (hasSeveralNames(status))
        throw ComputerToolError::protectedPath(path);
    if (!S_ISDIR(status.st_mode))
        return;
    std::error_code error;
    for (fs::recursive_directory_iterator walk(fs::path(native.toStdString()), error), end; !error && walk != end;
         walk.increment(error)) {
        struct stat entry {};
        if (::lstat(walk->path().c_str(), &entry) == 0 && hasSeveralNames(entry))
            throw ComputerToolError::protectedPath(QFile::decodeName(QByteArray::fromStdString(walk->path().native())));
    }
    if (error)
        throw ComputerToolError::protectedPath(path); // a folder that cannot be walked cannot be vouched for
}

QString resolveReadableToolPath(const std::optional<QString>& argument)
{
    if (!argument)
        throw ComputerToolError::message(u"path is required"_qs);
    const QString path = resolveToolPath(*argument);
    if (!existsAsEntry(path))
        throw ComputerToolError::notFound(path);
    checkToolPathReadable(path);
    return path;
}

} // namespace qm
