// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/FileError.h"

#include <cerrno>
#include <cstring>

namespace qm {

namespace {

// Turns a failed file operation into an exception whose number and telemetry word both follow from
// one stored kind. fromErrno picks the kind from a system error number and the direction of the
// access, then calls the constructor, which builds the what() text here. That text takes its
// number from codeOf, as code() does, so the message and the code agree.
std::string describe(FileError::Kind kind, const QString& detail)
{
    QString text = QStringLiteral("File operation failed (code %1)").arg(FileError::codeOf(kind));
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    return text.toStdString();
}

} // namespace

FileError::FileError(Kind kind, const QString& detail)
    : std::runtime_error(describe(kind, detail))
    , m_kind(kind)
{
}

int FileError::codeOf(Kind kind)
{
    switch (kind) {
    case Kind::fileNoSuchFile: return 4;
    case Kind::fileReadUnknown: return 256;
    case Kind::fileReadNoPermission: return 257;
    case Kind::fileReadNoSuchFile: return 260;
    case Kind::fileWriteUnknown: return 512;
    case Kind::fileWriteNoPermission: return 513;
    case Kind::fileWriteFileExists: return 516;
    case Kind::fileWriteOutOfSpace: return 640;
    }
    // The switch covers each enumerator, so only a value cast from outside the enum gets here; it
    // counts as an unknown write failure.
    return 512;
}

int FileError::code() const
{
    return codeOf(m_kind);
}

FileError FileError::fromErrno(int error, Access access, const QString& detail)
{
    const bool write = access == Access::write;
    const QString text = detail.isEmpty() ? QString::fromLocal8Bit(std::strerror(error))
                                          : detail + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
    switch (error) {
    // ENOTDIR means a parent in the path is no folder, so the file counts as missing too: code 4
    // for a write, 260 for a read.
    case ENOENT:
    case ENOTDIR:
        return FileError(write ? Kind::fileNoSuchFile : Kind::fileReadNoSuchFile, text);
    case EACCES:
    case EPERM:
    case EROFS:
        return FileError(write ? Kind::fileWriteNoPermission : Kind::fileReadNoPermission, text);
    // The access makes no difference here or for a full disk: both have only a write kind.
    case EEXIST:
    case ENOTEMPTY:
        return FileError(Kind::fileWriteFileExists, text);
    case ENOSPC:
    case EDQUOT:
        return FileError(Kind::fileWriteOutOfSpace, text);
    default:
        return FileError(write ? Kind::fileWriteUnknown : Kind::fileReadUnknown, text);
    }
}

QString FileError::telemetryCode() const
{
    switch (m_kind) {
    case Kind::fileNoSuchFile:
    case Kind::fileReadNoSuchFile: return QStringLiteral("file.missing");
    case Kind::fileReadNoPermission:
    case Kind::fileWriteNoPermission: return QStringLiteral("disk.denied");
    case Kind::fileWriteOutOfSpace: return QStringLiteral("disk.full");
    case Kind::fileReadUnknown:
    case Kind::fileWriteUnknown:
    case Kind::fileWriteFileExists: break;
    }
    // Reached by the kinds that break out above, giving "file.256", "file.512" or "file.516".
    return QStringLiteral("file.") + QString::number(code());
}

} // namespace qm
