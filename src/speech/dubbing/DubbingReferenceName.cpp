// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/DubbingReferenceName.h"

#include "core/SanitizedFileName.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace qm {

namespace {

// Maps a speaker label to a file name, adding a hash only when sanitising changed the label, and
// then to a path that is checked to be a direct child of the folder.
constexpr qsizetype labelNameLength = 80;

QString shortHash(const QString& label)
{
    // Eight hex digits are the first four bytes of the digest; the same label gives the same
    // suffix each time.
    return QString::fromLatin1(
        QCryptographicHash::hash(label.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
}

} // namespace

QString DubbingReferenceName::fileName(const QString& label)
{
    const QString clean = sanitizedFileName(label, labelNameLength);
    if (clean == label)
        return clean + QStringLiteral(".wav");
    return clean + QLatin1Char('-') + shortHash(label) + QStringLiteral(".wav");
}

QString DubbingReferenceName::pathInside(const QString& refsFolder, const QString& label)
{
    const QString folder = QDir::cleanPath(refsFolder);
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + fileName(label));
    // The empty string is the refusal, so callers must test for it before using the path.
    if (QFileInfo(path).path() != folder)
        return {};
    return path;
}

} // namespace qm
