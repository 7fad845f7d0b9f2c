// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/SavedFileName.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <stdio.h>

namespace qm::MediaDownloader {

namespace {

// Builds the name a download is saved under and moves the file there without replacing another.
// fileBaseName cleans the title and the id separately, so each has its own limit of this many
// characters; moveToFreeName then adds suffix, number and extension and has fittedFileName shorten
// the base until the whole name fits in bytes. Only the base is cut there, so the number and the
// extension survive.
constexpr qsizetype maximumTitleCharacters = 120;

// Path separators, colons and every control character (NUL included) become spaces.
QString withoutUnsafeCharacters(const QString& text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text)
        cleaned += (c == u'/' || c == u':' || c.category() == QChar::Other_Control) ? QChar(u' ') : c;
    return cleaned;
}

// One pass from the start: each pair of spaces becomes one (three become two).
QString halveSpaceRuns(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("  "), QStringLiteral(" "));
    return result;
}

// The first `count` characters, never ending inside a surrogate pair.
QString leftCharacters(const QString& text, qsizetype count)
{
    if (text.size() <= count)
        return text;
    qsizetype end = count;
    // With `count` 3 and two letters before an emoji, unit 2 is the high surrogate, so the cut
    // falls right after the letters.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

QString cleanedPart(const QString& text)
{
    QString cleaned = halveSpaceRuns(withoutUnsafeCharacters(text.trimmed())).trimmed();
    // The cut can leave a space at the end, hence the second trim.
    cleaned = leftCharacters(cleaned, maximumTitleCharacters).trimmed();
    if (cleaned == u"." || cleaned == u"..")
        return {};
    return cleaned;
}

} // namespace

QString fileBaseName(const QString& title, const std::optional<QString>& id)
{
    QString base = cleanedPart(title);
    if (base.isEmpty())
        base = QStringLiteral("video");
    const QString cleanedId = id ? cleanedPart(*id) : QString();
    if (!cleanedId.isEmpty())
        base += QStringLiteral(" [") + cleanedId + u']';
    return base;
}

QString fittedFileName(const QString& base, const QString& tail)
{
    // The tail " (2).mp4" takes 8 bytes and leaves 247 for the base; a tail over 255 bytes empties
    // the base and is returned whole.
    const qsizetype available = maximumFileNameBytes - tail.toUtf8().size();
    QString fitted = base;
    while (!fitted.isEmpty() && fitted.toUtf8().size() > available)
        fitted = leftCharacters(fitted, fitted.size() - 1);
    return fitted + tail;
}

QString moveToFreeName(const QString& source, const QString& folder, const QString& base, const QString& suffix,
                       const QString& extension)
{
    const QByteArray from = QFile::encodeName(source);
    for (int number = 1;; ++number) {
        const QString tail = (number == 1 ? QString() : QStringLiteral(" (%1)").arg(number)) + u'.' + extension;
        const QString destination = QDir(folder).filePath(fittedFileName(base, suffix + tail));
        const QByteArray to = QFile::encodeName(destination);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return destination;
        // Only a taken name leads to the next number; any other error ends the loop, which has no
        // upper bound of its own.
        if (errno != EEXIST)
            throw std::runtime_error(std::string("The file could not be moved: ") + std::strerror(errno));
    }
}

} // namespace qm::MediaDownloader
