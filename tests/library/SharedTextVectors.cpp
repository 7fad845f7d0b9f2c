// SPDX-License-Identifier: GPL-3.0-or-later
#include "SharedTextVectors.h"

#include "base/AtomicFile.h"
#include "support/models/ConversionLock.h"
#include "support/models/RealModelCache.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cstdio>

namespace qm::test {
namespace {

// The file's first bytes ("QMTV"), and its layout's version.
constexpr quint32 fileTag = 0x514d5456;
// Raise this when write changes the order or type of what it stores. read treats a file of another
// version as absent, so the vectors are made anew.
constexpr quint32 layoutVersion = 1;

// The running program's own file, read whole: the code that embeds.
QByteArray programDigest()
{
    QFile program(u"/proc/self/exe"_qs);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // When the program cannot be read the digest is empty, and the full key then rests on the
    // caller's key alone.
    if (!program.open(QIODevice::ReadOnly) || !hash.addData(&program))
        return {};
    return hash.result();
}

// Embeds each distinct text once, however often it is listed. A text without a vector gets no
// entry.
SharedTextVectors::Vectors embedAll(const QStringList& texts, const SharedTextVectors::Embed& embed)
{
    SharedTextVectors::Vectors vectors;
    for (const QString& text : texts) {
        if (vectors.contains(text))
            continue;
        if (std::optional<std::vector<double>> vector = embed(text))
            vectors.insert(text, std::move(*vector));
    }
    return vectors;
}

// Extra texts in the file do no harm; one missing text rejects it. A text that embed gives nothing
// for is never in the file, so a list with such a text is embedded again on each call.
bool holdsAll(const SharedTextVectors::Vectors& vectors, const QStringList& texts)
{
    for (const QString& text : texts)
        if (!vectors.contains(text))
            return false;
    return true;
}

} // namespace

QString SharedTextVectors::pathOf(const QString& name)
{
    return realModelCacheFolder() + u"/embedded/"_qs + name + u".vectors"_qs;
}

QByteArray SharedTextVectors::fullKey(const QByteArray& key)
{
    // Read once per process: the program does not change while it runs.
    static const QByteArray program = programDigest();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(program);
    hash.addData(key);
    return hash.result();
}

SharedTextVectors::Vectors SharedTextVectors::of(const QString& name, const QByteArray& key, const QStringList& texts,
                                                 const Embed& embed, bool* embedded)
{
    const QString path = pathOf(name);
    const QByteArray kept = fullKey(key);
    // The folder has to exist before the file can be written into it.
    QDir().mkpath(QFileInfo(path).path());
    const ConversionLock lock(path);
    // Not held only when another process kept it too long.
    const bool lockHeld = !(lock.ready() && lock.ready()->failed);
    if (lockHeld) {
        // The file is read only after the lock is taken, so a process that waited finds what the
        // holder has just written.
        if (const std::optional<Vectors> read = SharedTextVectors::read(path, kept); read && holdsAll(*read, texts)) {
            if (embedded)
                *embedded = false;
            return *read;
        }
    }
    Vectors vectors = embedAll(texts, embed);
    if (embedded)
        *embedded = true;
    // Without the lock (another process held it too long) the vectors serve
    // this process alone.
    if (lockHeld && !write(path, kept, vectors))
        std::fprintf(stderr, "the vectors could not be kept in %s\n", qPrintable(path));
    return vectors;
}

std::optional<SharedTextVectors::Vectors> SharedTextVectors::read(const QString& path, const QByteArray& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream in(&file);
    // The stream version must equal the one in write, or the same bytes could be decoded
    // differently.
    in.setVersion(QDataStream::Qt_6_0);
    quint32 tag = 0;
    quint32 version = 0;
    QByteArray keptKey;
    in >> tag >> version >> keptKey;
    if (tag != fileTag || version != layoutVersion || keptKey != key)
        return std::nullopt;
    quint32 count = 0;
    in >> count;
    Vectors vectors;
    // The status is tested on each round because a damaged count could be as high as 4294967295;
    // the loop ends at the first failed read.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString text;
        // QDataStream reads and writes a QList but not a std::vector, hence the conversion here
        // and in write.
        QList<double> vector;
        in >> text >> vector;
        vectors.insert(text, std::vector<double>(vector.begin(), vector.end()));
    }
    // Bytes left over count as damage just like missing ones. The whole file is then refused and
    // the caller embeds again.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return vectors;
}

bool SharedTextVectors::write(const QString& path, const QByteArray& key, const Vectors& vectors)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    // read takes these fields in the same order and with the same types; the count is cast because
    // a plain size would have another width.
    out << fileTag << layoutVersion << key << quint32(vectors.size());
    for (auto kept = vectors.cbegin(); kept != vectors.cend(); ++kept)
        out << kept.key() << QList<double>(kept.value().begin(), kept.value().end());
    if (out.status() != QDataStream::Ok)
        return false;
    // Moved into place only when whole, so a reader never sees a part.
    try {
        writeFileAtomically(path, bytes);
    } catch (const AtomicWriteError&) {
        return false;
    }
    return true;
}

} // namespace qm::test
