// SPDX-License-Identifier: GPL-3.0-or-later
// The library's embeddings file "library-vectors.bin", loaded as the search
// loads it at start. The first byte chooses the form of the rest: the file's
// bytes as they are, or records (each given a two-byte length) that are framed
// with their lengths and checksums here, so the records' own reader is reached
// past the checksum. Whatever was kept must come back the same after the file
// is written out and read again.

#include "FuzzInputFile.h"
#include "library/LibraryVectors.h"
#include "library/internal/VectorLog.h"

#include <QFile>
#include <QFileInfo>

namespace {

QByteArray framedRecords(const uint8_t* data, size_t size)
{
    QByteArray file = qm::library::VectorLog::header();
    size_t at = 0;
    while (size - at >= 2) {
        const size_t length = std::min<size_t>(size_t(data[at]) | size_t(data[at + 1]) << 8, size - at - 2);
        at += 2;
        if (length > 0)
            file += qm::library::VectorLog::framed(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(length)));
        at += length;
    }
    // What is left is a tail of its own: cut short or junk.
    file.append(reinterpret_cast<const char*>(data + at), qsizetype(size - at));
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool framed = data[0] & 1;
    const QByteArray bytes = framed ? framedRecords(data + 1, size - 1)
                                    : QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString path = qm::fuzz::writeInputFile(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                  size_t(bytes.size()), QString::fromLatin1(qm::LibraryVectors::fileName));
    qsizetype vectors = 0;
    qsizetype items = 0;
    {
        qm::LibraryVectors loaded(path);
        loaded.loadIfNeeded();
        vectors = loaded.vectorCount();
        items = loaded.items().size();
        loaded.flush();
    }
    qm::LibraryVectors again(path);
    again.loadIfNeeded();
    if (again.vectorCount() != vectors || again.items().size() != items)
        __builtin_trap();
    return 0;
}
