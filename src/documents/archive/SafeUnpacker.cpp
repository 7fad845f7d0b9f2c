// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/archive/SafeUnpacker.h"

#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/archive/ZipArchive.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::DocumentArchiveExtractor {

using DocumentExtractor::Error;

namespace {

Error writeFailure(const QString& name, int error)
{
    return Error::extractionFailed(QStringLiteral("could not unpack ") + name + QStringLiteral(": ")
                                   + QString::fromLocal8Bit(std::strerror(error)));
}

// What one unpacking made, removed again when it fails.
class UnpackedItems {
public:
    ~UnpackedItems()
    {
        if (m_kept)
            return;
        for (auto file = m_files.crbegin(); file != m_files.crend(); ++file)
            ::unlink(QFile::encodeName(*file).constData());
        for (auto folder = m_folders.crbegin(); folder != m_folders.crend(); ++folder)
            ::rmdir(QFile::encodeName(*folder).constData());
    }

    // Makes each missing folder of `relative` under the root; an existing
    // piece must be a real folder, never a link.
    void makeFolders(const QString& root, const QStringList& pieces, const QString& name)
    {
        QString current = root;
        for (const QString& piece : pieces) {
            current += u'/' + piece;
            const QByteArray native = QFile::encodeName(current);
            if (::mkdir(native.constData(), 0700) == 0) {
                m_folders.append(current);
                continue;
            }
            struct stat status{};
            if (errno != EEXIST || ::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
                throw writeFailure(name, errno == EEXIST ? ENOTDIR : errno);
        }
    }

    void writeFile(const QString& target, const QByteArray& bytes, const QString& name)
    {
        const QByteArray native = QFile::encodeName(target);
        const int descriptor = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0)
            throw writeFailure(name, errno);
        m_files.append(target);
        qsizetype written = 0;
        while (written < bytes.size()) {
            const ssize_t step = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
            if (step < 0 && errno == EINTR)
                continue;
            if (step <= 0) {
                const int error = errno;
                ::close(descriptor);
                throw writeFailure(name, error);
            }
            written += step;
        }
        if (::close(descriptor) != 0)
            throw writeFailure(name, errno);
    }

    const QStringList& files() const { return m_files; }
    void keep() { m_kept = true; }

private:
    QStringList m_files;
    QStringList m_folders;
    bool m_kept = false;
};

} // namespace

QStringList unpackArchive(const QString& path, const ArchiveIndex& index, const QString& root, std::stop_token token)
{
    const QString base = QDir::cleanPath(QDir(root).absolutePath());
    UnpackedItems items;
    for (const QString& name : index.entryNames) {
        throwIfCancelled(token);
        validateArchivePath(name);
        const QString target = QDir::cleanPath(base + u'/' + name);
        if (target == base && name.endsWith(u'/'))
            continue;
        if (!target.startsWith(base + u'/'))
            throw Error::unsafeArchive(QStringLiteral("unsafe archive path: ") + name);
        QStringList pieces = target.mid(base.size() + 1).split(u'/');
        if (name.endsWith(u'/')) {
            items.makeFolders(base, pieces, name);
            continue;
        }
        const QByteArray bytes = extractEntry(name, path, index, token);
        pieces.removeLast();
        items.makeFolders(base, pieces, name);
        items.writeFile(target, bytes, name);
    }
    items.keep();
    return items.files();
}

} // namespace qm::DocumentArchiveExtractor
