// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperInstallRecord.h"

#include "base/AtomicFile.h"
#include "models/ArtifactIntegrity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::MediaDownloader {

namespace {

// A record lists a few thousand files; anything far larger is not one.
constexpr qint64 recordSizeCap = 16 * 1024 * 1024;

// Guards verifiedIdentities, which threads running verify() share. It is held for the lookup and
// for the store but not while files are read, so two threads may hash the same folder at once;
// each then stores its own result.
std::mutex memoLock;
std::map<QString, QByteArray> verifiedIdentities; // helper folder -> identities at its last good check

[[noreturn]] void mismatch(const QString& reason)
{
    throw HelperInstallRecord::Mismatch(reason.toStdString());
}

// A failed lstat leaves the mode at 0, for which S_ISREG, S_ISLNK and S_ISDIR are all false, so a
// missing path simply fails the callers' type tests. Links are not followed: a link in a file's
// place is seen as a link.
struct stat lstatOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        info.st_mode = 0;
    return info;
}

// What changes whenever the file's bytes or mode change: a rewrite moves the
// change time even when the modification time is set back.
QByteArray identityOf(const QString& path, const struct stat& info)
{
    // The NUL bytes keep the fields apart, since no path can hold one. Without them, inode 1 with
    // size 23 and inode 12 with size 3 would both read "123".
    return QFile::encodeName(path) + '\0' + QByteArray::number(qulonglong(info.st_ino)) + '\0'
           + QByteArray::number(qint64(info.st_size)) + '\0' + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.'
           + QByteArray::number(qint64(info.st_mtim.tv_nsec)) + '\0' + QByteArray::number(qint64(info.st_ctim.tv_sec))
           + '.' + QByteArray::number(qint64(info.st_ctim.tv_nsec)) + '\n';
}

QString linkTarget(const QString& path)
{
    QByteArray buffer(PATH_MAX, '\0');
    // readlink writes no terminating NUL, so the returned length decides where the target ends. A
    // failure returns -1 and gives a null string.
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size());
    return length < 0 ? QString() : QFile::decodeName(buffer.left(length));
}

} // namespace

QString HelperInstallRecord::newEnvironmentName()
{
    // toUpper() applies to the UUID alone; the prefix stays lower-case, as isEnvironmentName()
    // expects.
    return QStringLiteral("yt-dlp-env-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool HelperInstallRecord::isEnvironmentName(const QString& name)
{
    // The UUID's 8-4-4-4-12 grouping in upper-case hex digits; the same UUID in lower case does
    // not match. The expression is compiled once and reused.
    static const QRegularExpression form(QStringLiteral("^yt-dlp-env-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"));
    return form.match(name).hasMatch();
}

// The launcher is measured from the bytes given, not from the disk, so it need not be written yet.
// Without an environment folder the walk lists nothing and the interpreter is an empty string.
HelperInstallRecord HelperInstallRecord::capture(const QString& helperFolder, const QString& environmentName,
                                                 const QByteArray& launcher, const HelperPin& pin)
{
    HelperInstallRecord record;
    record.m_wheelSha256 = pin.sha256;
    record.m_environment = environmentName;
    record.m_launcher.byteCount = launcher.size();
    record.m_launcher.sha256 = QString::fromLatin1(QCryptographicHash::hash(launcher, QCryptographicHash::Sha256).toHex());
    const QString environment = QDir(helperFolder).filePath(environmentName);
    record.m_entries = listEnvironment(environment, true, nullptr);
    record.m_interpreter = interpreterOf(environment);
    return record;
}

// Walks the tree with a stack of folders still to visit, held as paths relative to `folder`; the
// empty string stands for `folder` itself. Directories get no entry of their own. With `hash`
// false the digests stay empty and must not be compared. When `identities` is given, one identity
// per file or link is appended to it.
QMap<QString, HelperInstallRecord::Entry> HelperInstallRecord::listEnvironment(const QString& folder, bool hash,
                                                                               QByteArray* identities)
{
    QMap<QString, Entry> entries;
    QStringList pending{QString()};
    while (!pending.isEmpty()) {
        const QString relative = pending.takeLast();
        const QDir directory(relative.isEmpty() ? folder : folder + u'/' + relative);
        // Hidden adds dot files and System adds broken links, which QDir would otherwise leave
        // out. Sorting by name makes the order of the identities repeatable, which verify() needs
        // because it compares them as one byte string.
        const QStringList names
            = directory.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names) {
            const QString path = relative.isEmpty() ? name : relative + u'/' + name;
            const QString absolute = folder + u'/' + path;
            const struct stat info = lstatOf(absolute);
            Entry entry;
            // The type comes from lstat, so a link to a folder is recorded as a link below and not
            // entered; a link back to a parent cannot make the walk endless.
            if (S_ISDIR(info.st_mode)) {
                pending.append(path);
                continue;
            }
            if (S_ISLNK(info.st_mode)) {
                entry.target = linkTarget(absolute);
            } else if (S_ISREG(info.st_mode)) {
                // A size of 0 or more is what marks an entry as a file; links keep the default of
                // -1.
                entry.byteCount = info.st_size;
                if (hash)
                    entry.sha256 = ArtifactIntegrity::sha256OfFile(absolute);
            } else {
                mismatch(QStringLiteral("%1 is neither a file nor a link").arg(path));
            }
            if (identities)
                *identities += identityOf(absolute, info);
            entries.insert(path, entry);
        }
    }
    return entries;
}

QString HelperInstallRecord::interpreterOf(const QString& environmentFolder)
{
    char resolved[PATH_MAX];
    const QByteArray python = QFile::encodeName(environmentFolder + QStringLiteral("/bin/python3"));
    // realpath follows the whole chain of links to an absolute path. It fails when a part of the
    // chain is missing, which gives a null string.
    return ::realpath(python.constData(), resolved) ? QFile::decodeName(resolved) : QString();
}

QJsonObject HelperInstallRecord::toJson() const
{
    QJsonArray files;
    // The map is ordered by path, so the same entries are written in the same order. A negative
    // byteCount selects the "link" form, and read() tells the two forms apart by that key.
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry) {
        QJsonObject file{{QStringLiteral("path"), entry.key()}};
        if (entry->byteCount < 0) {
            file.insert(QStringLiteral("link"), entry->target);
        } else {
            file.insert(QStringLiteral("byteCount"), entry->byteCount);
            file.insert(QStringLiteral("sha256"), entry->sha256);
        }
        files.append(file);
    }
    return {{QStringLiteral("wheelSha256"), m_wheelSha256},
            {QStringLiteral("environment"), m_environment},
            {QStringLiteral("interpreter"), m_interpreter},
            {QStringLiteral("launcher"),
             QJsonObject{{QStringLiteral("byteCount"), m_launcher.byteCount},
                         {QStringLiteral("sha256"), m_launcher.sha256}}},
            {QStringLiteral("files"), files}};
}

void HelperInstallRecord::write(const QString& helperFolder) const
{
    writeFileAtomically(QDir(helperFolder).filePath(QString::fromUtf8(fileName)),
                        QJsonDocument(toJson()).toJson(QJsonDocument::Compact), 0644);
}

// Neither the pin nor the installed files are checked here, just that the record can be read and
// names a well-formed environment. Exceptions other than Mismatch pass through.
QString HelperInstallRecord::recordedEnvironment(const QString& helperFolder)
{
    try {
        return read(helperFolder).m_environment;
    } catch (const Mismatch&) {
        return {};
    }
}

HelperInstallRecord HelperInstallRecord::read(const QString& helperFolder)
{
    QFile file(QDir(helperFolder).filePath(QString::fromUtf8(fileName)));
    // The size is tested before readAll(), so an oversized file is not loaded into memory; exactly
    // 16 MiB still passes.
    if (!file.open(QIODevice::ReadOnly) || file.size() > recordSizeCap)
        mismatch(QStringLiteral("no readable install record"));
    // Text that is not a JSON object gives an empty object, whose empty environment name then
    // fails the form check below. A missing launcher size becomes -1 and fails there too.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    HelperInstallRecord record;
    record.m_wheelSha256 = object.value(QStringLiteral("wheelSha256")).toString();
    record.m_environment = object.value(QStringLiteral("environment")).toString();
    record.m_interpreter = object.value(QStringLiteral("interpreter")).toString();
    const QJsonObject launcher = object.value(QStringLiteral("launcher")).toObject();
    record.m_launcher.byteCount = launcher.value(QStringLiteral("byteCount")).toInteger(-1);
    record.m_launcher.sha256 = launcher.value(QStringLiteral("sha256")).toString();
    // The environment's name becomes a path: nothing but the form it is given.
    if (!isEnvironmentName(record.m_environment) || record.m_launcher.byteCount < 0)
        mismatch(QStringLiteral("the install record is not one"));
    for (const QJsonValue& value : object.value(QStringLiteral("files")).toArray()) {
        const QJsonObject file = value.toObject();
        Entry entry;
        if (file.contains(QStringLiteral("link"))) {
            entry.target = file.value(QStringLiteral("link")).toString();
        } else {
            entry.byteCount = file.value(QStringLiteral("byteCount")).toInteger(-1);
            entry.sha256 = file.value(QStringLiteral("sha256")).toString();
        }
        record.m_entries.insert(file.value(QStringLiteral("path")).toString(), entry);
    }
    return record;
}

// Throws at the first difference. Without `hash` it compares kinds, sizes and link targets; with
// it, the digests as well. `identities`, when given, receives the launcher's identity and then
// those of the environment.
void HelperInstallRecord::compareWith(const QString& helperFolder, const HelperPin& pin, bool hash,
                                      QByteArray* identities) const
{
    if (m_wheelSha256 != pin.sha256)
        mismatch(QStringLiteral("installed from another wheel"));
    const QString launcher = QDir(helperFolder).filePath(QString::fromUtf8(launcherName));
    const struct stat info = lstatOf(launcher);
    if (!S_ISREG(info.st_mode) || info.st_size != m_launcher.byteCount)
        mismatch(QStringLiteral("the launcher changed"));
    if (hash && ArtifactIntegrity::sha256OfFile(launcher) != m_launcher.sha256)
        mismatch(QStringLiteral("the launcher changed"));
    if (identities)
        *identities += identityOf(launcher, info);
    const QString environment = QDir(helperFolder).filePath(m_environment);
    const QMap<QString, Entry> present = listEnvironment(environment, hash, identities);
    // This loop finds what is missing or changed, the next one what was added. A 120-byte file
    // replaced by a link shows up without hashing, as its byteCount goes from 120 to -1.
    for (auto expected = m_entries.cbegin(); expected != m_entries.cend(); ++expected) {
        const auto found = present.constFind(expected.key());
        if (found == present.cend())
            mismatch(QStringLiteral("%1 is missing").arg(expected.key()));
        if (found->byteCount != expected->byteCount || found->target != expected->target
            || (hash && found->sha256 != expected->sha256))
            mismatch(QStringLiteral("%1 changed").arg(expected.key()));
    }
    for (auto found = present.cbegin(); found != present.cend(); ++found) {
        if (!m_entries.contains(found.key()))
            mismatch(QStringLiteral("%1 was added").arg(found.key()));
    }
    // Reaches beyond the environment: bin/python3 may be a link whose own target text is unchanged
    // while a further link outside the folder now leads to another path.
    if (interpreterOf(environment) != m_interpreter)
        mismatch(QStringLiteral("the environment's interpreter changed"));
}

void HelperInstallRecord::verify(const QString& helperFolder, const HelperPin& pin)
{
    const HelperInstallRecord record = read(helperFolder);
    const QString recordPath = QDir(helperFolder).filePath(QString::fromUtf8(fileName));
    // The pin and the record file's own identity come first, so another pin or a rewritten record
    // does not match the memo.
    QByteArray identities = pin.sha256.toLatin1() + '\n' + identityOf(recordPath, lstatOf(recordPath));
    // The cheap pass: layout, sizes, links and every part's identity.
    record.compareWith(helperFolder, pin, false, &identities);
    {
        const std::lock_guard guard(memoLock);
        const auto memo = verifiedIdentities.find(helperFolder);
        if (memo != verifiedIdentities.end() && memo->second == identities)
            return;
    }
    record.compareWith(helperFolder, pin, true, nullptr);
    const std::lock_guard guard(memoLock);
    // Reached only when the hashing pass did not throw. The identities were taken before that
    // pass, so a file changed while it ran differs at the next call and is hashed again.
    verifiedIdentities[helperFolder] = identities;
}

} // namespace qm::MediaDownloader
