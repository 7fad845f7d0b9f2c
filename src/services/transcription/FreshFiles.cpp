// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/FreshFiles.h"

#include "base/AtomicFile.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qm::freshfiles {

namespace {

// More numbered names than any folder of exports will hold; past it the
// folder is treated as unusable rather than searched forever.
constexpr int lastNumber = 10'000;

// Builds the error but leaves the throw to the caller. The log line gets the full path, while the
// message shown to the user carries only the file name.
FreshFileError writeFailure(const QString& path, const QString& reason)
{
    QuillmarshLog::transcribe.error(u"Could not write "_qs + path + u": "_qs + reason);
    return FreshFileError(formatPlaceholders(localized(u"The file %@ could not be written: %@"_qs),
                                             {QFileInfo(path).fileName(), reason}));
}

enum class Claim { created, taken };

// Checking and creating are one step under O_EXCL, so two runs racing for a name cannot both get
// it. Only EEXIST counts as taken; any other error, such as a folder without write permission,
// throws at once instead of trying thousands of further numbers.
Claim claim(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // The name is held by the empty file itself, not by an open descriptor, so closing here loses
    // nothing.
    if (descriptor >= 0) {
        ::close(descriptor);
        return Claim::created;
    }
    if (errno == EEXIST)
        return Claim::taken;
    throw writeFailure(path, QString::fromLocal8Bit(std::strerror(errno)));
}

QString candidate(const QString& folder, const QString& baseName, int number, const QString& extension)
{
    // With base "talk" and extension "txt", number 1 gives "talk.txt" and number 2 gives "talk
    // (2).txt".
    const QString stem = number < 2 ? baseName : baseName + u" ("_qs + QString::number(number) + u')';
    return QDir(folder).filePath(stem + u'.' + extension);
}

// Claims the whole set for `number`, or nothing when one name is taken.
bool claimSet(const QString& folder, const QString& baseName, int number, const QStringList& extensions,
              QStringList& claimed)
{
    for (const QString& extension : extensions) {
        const QString path = candidate(folder, baseName, number, extension);
        Claim outcome = Claim::taken;
        try {
            outcome = claim(path);
        } catch (...) {
            releaseClaims(claimed);
            throw;
        }
        if (outcome == Claim::taken) {
            // If "talk.txt" was just created but "talk.srt" already exists, "talk.txt" is removed
            // again and the caller moves on to number 2 for both.
            releaseClaims(claimed);
            claimed.clear();
            return false;
        }
        claimed.append(path);
    }
    return true;
}

} // namespace

QStringList claimFreeNames(const QString& folder, const QString& baseName, const QStringList& extensions)
{
    // An empty extension list succeeds at number 1 with an empty result.
    for (int number = 1; number <= lastNumber; ++number) {
        QStringList claimed;
        if (claimSet(folder, baseName, number, extensions, claimed))
            return claimed;
    }
    throw writeFailure(candidate(folder, baseName, lastNumber, extensions.value(0)),
                       u"no free name is left"_qs);
}

void fillClaimedFile(const QString& path, const QByteArray& contents)
{
    try {
        writeUserFileAtomically(path, contents);
    } catch (const AtomicWriteError& error) {
        // The claim is an empty file, so leaving it would keep the name taken.
        releaseClaims({path});
        throw writeFailure(path, QString::fromUtf8(error.what()));
    }
}

void releaseClaims(const QStringList& paths)
{
    // Results of the removals are ignored, so a file already gone does not hide the error that
    // callers are about to throw.
    for (const QString& path : paths)
        QFile::remove(path);
}

} // namespace qm::freshfiles
