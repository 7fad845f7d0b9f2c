// SPDX-License-Identifier: GPL-3.0-or-later
// A ZIP archive's footer, ZIP64 records and central directory indexed from
// outside bytes, with each indexed name looked up again.

#include "documents/DocumentExtractorError.h"
#include "documents/archive/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace archive = qm::DocumentArchiveExtractor;
    if (qint64(size) > archive::maximumArchiveBytes)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const archive::ArchiveIndex index = archive::readCentralDirectory(bytes, QStringLiteral("fuzz.zip"));
        for (const QString& name : index.entryNames) {
            const archive::ArchiveMember* member = index.member(name);
            if (!member || member->payloadOffset + member->compressedSize > qint64(size))
                __builtin_trap();
        }
    } catch (const qm::DocumentExtractor::Error&) {
        // a refused archive is an answer, not a fault
    }
    return 0;
}
