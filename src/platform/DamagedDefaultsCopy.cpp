// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DamagedDefaultsCopy.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"

namespace qm {

namespace {

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

qsizetype skipSpaces(const QByteArray& text, qsizetype at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return at;
}

// Where the value after a key's name ends: the closing quote of a quoted value
// (an escaped quote does not close it), else the end of the line or the text.
qsizetype valueEnd(const QByteArray& text, qsizetype at, bool quoted)
{
    for (; at < text.size() && !isLineEnd(text[at]); ++at) {
        if (quoted && text[at] == '\\')
            ++at;
        else if (quoted && text[at] == '"')
            return at;
    }
    return std::min(at, text.size());
}

// Empties the value after each occurrence of `key` in `text`.
void blankValuesOf(QByteArray& text, const QByteArray& key)
{
    for (qsizetype found = text.indexOf(key); found >= 0; found = text.indexOf(key, found + key.size())) {
        qsizetype at = found + key.size();
        if (at < text.size() && text[at] == '"')
            ++at;
        at = skipSpaces(text, at);
        if (at < text.size() && text[at] == ':')
            at = skipSpaces(text, at + 1);
        const bool quoted = at < text.size() && text[at] == '"';
        const qsizetype first = quoted ? at + 1 : at;
        text.remove(first, valueEnd(text, first, quoted) - first);
    }
}

} // namespace

QString DamagedDefaultsCopy::copyPath(const QString& path)
{
    return path + QStringLiteral(".corrupt");
}

QByteArray DamagedDefaultsCopy::withoutSecrets(QByteArray text)
{
    for (const char* key : {legacyBraveAPIKey, legacyDeepSearchAPIKey})
        blankValuesOf(text, QByteArray(key));
    return text;
}

namespace {

void writeCopy(const QString& path, const QByteArray& text)
{
    try {
        writeFileAtomically(path, text, privateFileMode);
    } catch (const AtomicWriteError&) {
        // The copy is a courtesy: without it the first change still replaces
        // the damaged file, as it would have anyway.
    }
}

} // namespace

void DamagedDefaultsCopy::keep(const QString& path, const QByteArray& damaged)
{
    writeCopy(copyPath(path), withoutSecrets(damaged));
}

void DamagedDefaultsCopy::scrub(const QString& path, qint64 maximumBytes)
{
    const QString copy = copyPath(path);
    const std::optional<QByteArray> text = readRegularFile(copy, maximumBytes, FinalLink::refuse);
    if (!text)
        return;
    const QByteArray scrubbed = withoutSecrets(*text);
    if (scrubbed != *text)
        writeCopy(copy, scrubbed);
}

} // namespace qm
