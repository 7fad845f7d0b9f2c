// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationOutputFolder.h"

#include "base/AtomicFile.h"
#include "translation/jobs/TranslationResumeError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

// The folder `name` inside `parent`, made when missing; a link there is
// refused, never followed. Returns its descriptor, or -1 with errno set.
int openChildFolder(int parent, const QByteArray& name)
{
    // An existing entry is accepted here whatever its kind; the checks below sort out links and
    // plain files.
    if (::mkdirat(parent, name.constData(), 0755) != 0 && errno != EEXIST)
        return -1;
    struct stat status {};
    // AT_SYMLINK_NOFOLLOW examines the entry itself; without it a link to a folder would look like
    // a folder.
    if (::fstatat(parent, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
        throw TranslationResumeError(TranslationResumeError::Code::writeNoPermission);
    // Opened relative to the parent's descriptor, so renaming a folder higher up cannot redirect
    // the step. A plain file in this place fails and returns -1.
    const int folder = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0 && errno == ELOOP) // a link swapped in after the check
        throw TranslationResumeError(TranslationResumeError::Code::writeNoPermission);
    return folder;
}

} // namespace

TranslationOutputFolder::TranslationOutputFolder(const QString& sourceFolder, const QString& code)
    : m_path(QDir(sourceFolder).filePath(u"translate/"_qs + code))
{
    // Links are refused only in the two levels below; the source folder itself may be reached
    // through one.
    const int source = ::open(QFile::encodeName(sourceFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (source < 0) {
        m_openError = errno;
        return;
    }
    int translate = -1;
    try {
        translate = openChildFolder(source, QByteArrayLiteral("translate"));
        if (translate >= 0) {
            m_descriptor = openChildFolder(translate, QFile::encodeName(code));
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the descriptors opened so far
        // are closed here.
        if (translate >= 0)
            ::close(translate);
        ::close(source);
        throw;
    }
    // Saved before the closes below, which may change errno. It covers either level, since the
    // second is not tried when the first fails.
    m_openError = m_descriptor < 0 ? errno : 0;
    if (translate >= 0)
        ::close(translate);
    ::close(source);
}

// Opens an existing folder as it stands and creates nothing.
TranslationOutputFolder::TranslationOutputFolder(const QString& folder) : m_path(folder)
{
    m_descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_descriptor < 0 && errno == ELOOP)
        throw TranslationResumeError(TranslationResumeError::Code::writeNoPermission);
    m_openError = m_descriptor < 0 ? errno : 0;
}

TranslationOutputFolder::~TranslationOutputFolder()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

QString TranslationOutputFolder::filePath(const QString& name) const { return QDir(m_path).filePath(name); }

// Valid only while this object lives and within this process: with descriptor 7, "a" gives
// "/proc/self/fd/7/a". For a path to show or store, use filePath.
QString TranslationOutputFolder::throughFolder(const QString& name) const
{
    return reachedPath() + u'/' + name;
}

QString TranslationOutputFolder::reachedPath() const
{
    if (m_descriptor < 0)
        return m_path;
    // Names the opened directory itself, so it still leads there after the folder is renamed or
    // replaced. Without a descriptor the plain path is returned.
    return u"/proc/self/fd/%1"_qs.arg(m_descriptor);
}

// An open error kept by the constructor is raised here, at the first write that needs the folder.
void TranslationOutputFolder::write(const QString& name, const QByteArray& bytes) const
{
    if (m_descriptor < 0)
        throw AtomicWriteError(QStringLiteral("could not write %1: create (%2)")
                                   .arg(filePath(name), QString::fromLocal8Bit(std::strerror(m_openError)))
                                   .toStdString());
    writeUserFileAtomicallyAt(m_descriptor, name, bytes, filePath(name));
}

void writeTextIgnoringFailure(const TranslationOutputFolder& folder, const QString& name, const QString& text)
{
    try {
        folder.write(name, text.toUtf8());
    } catch (const std::exception&) {
        // A partial file is a convenience; its loss changes no outcome.
    }
}

} // namespace qm
