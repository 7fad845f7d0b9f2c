// SPDX-License-Identifier: GPL-3.0-or-later
// A ZIP archive unpacked as the EPUB and document readers unpack it: indexed,
// then every entry written under a fresh folder. Every file it names must be a
// regular file inside that folder, and a refused archive must leave the
// folder empty.

#include "FuzzInputFile.h"
#include "documents/DocumentExtractorError.h"
#include "documents/archive/SafeUnpacker.h"
#include "documents/archive/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QString freshRoot()
{
    static QTemporaryDir scratch;
    if (!scratch.isValid())
        std::abort();
    const QString root = scratch.filePath(QStringLiteral("unpacked"));
    QDir(root).removeRecursively();
    if (!QDir().mkpath(root))
        std::abort();
    return QFileInfo(root).canonicalFilePath();
}

bool isEmpty(const QString& root)
{
    return QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace archive = qm::DocumentArchiveExtractor;
    if (qint64(size) > archive::maximumArchiveBytes)
        return 0;
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("fuzz.zip"));
    const QString root = freshRoot();
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const archive::ArchiveIndex index = archive::readCentralDirectory(bytes, QStringLiteral("fuzz.zip"));
        for (const QString& written : archive::unpackArchive(path, index, root)) {
            const QFileInfo file(written);
            if (!file.isFile() || file.isSymLink() || !file.canonicalFilePath().startsWith(root + u'/'))
                __builtin_trap();
        }
    } catch (const qm::DocumentExtractor::Error&) {
        if (!isEmpty(root))
            __builtin_trap();
    }
    return 0;
}
