// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/computer/ComputerFileOperations.h"

#include "assistant/tools/computer/ComputerToolError.h"
#include "base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace qm::ComputerFileOperations {
namespace {

// Does the file tools' disk work through std::filesystem, Qt and lstat, and reports failures of
// changing operations as ComputerToolError. Paths are converted to the system's file name encoding
// before they reach the system. The std::filesystem calls take an error_code, so their failures
// pass through one helper that names the action and the path. The queries at the end answer with
// false or no value instead of throwing.
std::filesystem::path native(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

[[noreturn]] void fail(const std::error_code& error, const QString& what, const QString& path)
{
    throw ComputerToolError::message(what + u" "_qs + path + u": "_qs + QString::fromLocal8Bit(error.message()));
}

} // namespace

void createFolders(const QString& path)
{
    std::error_code error;
    std::filesystem::create_directories(native(path), error);
    if (error)
        fail(error, u"Could not create the folder"_qs, path);
}

void copyItem(const QString& source, const QString& destination)
{
    std::error_code error;
    // No overwrite option is given, so a file already at the destination is an error. A failure
    // midway leaves what was copied so far.
    std::filesystem::copy(native(source), native(destination),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                          error);
    if (error)
        fail(error, u"Could not copy"_qs, source);
}

void moveItem(const QString& source, const QString& destination)
{
    std::error_code error;
    // Within one file system this is a single step that copies no data; an existing destination
    // file is replaced.
    std::filesystem::rename(native(source), native(destination), error);
    if (!error)
        return;
    // Only a move between file systems falls back to copying; other errors, such as a refused
    // permission, end here.
    if (error != std::errc::cross_device_link)
        fail(error, u"Could not move"_qs, source);
    // copyItem throws on failure, so the original is removed only after a complete copy. If the
    // removal fails, the copy stays.
    copyItem(source, destination);
    std::filesystem::remove_all(native(source), error);
    if (error)
        fail(error, u"Could not remove the original of"_qs, source);
}

void trashItem(const QString& path)
{
    // The home folder's Trash lives in the data folder, which a fresh
    // account may not have yet; the Trash itself is made on first use.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QFile item(path);
    if (!item.moveToTrash())
        throw ComputerToolError::message(u"Could not move "_qs + path + u" to the Trash: "_qs + item.errorString());
}

void writeTextAtomically(const QString& path, const QString& text)
{
    writeUserFileAtomically(path, text.toUtf8());
}

// lstat looks at the link itself, which is why a dangling link counts as present here while
// fileSize gives no value for it.
bool itemExists(const QString& path)
{
    struct stat status{};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// SI units count in thousands: 1536 bytes come out as 1.5 kB, with the locale's decimal sign.
QString formattedSize(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

std::optional<qint64> fileSize(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return info.size();
}

} // namespace qm::ComputerFileOperations
