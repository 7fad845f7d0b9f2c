// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a Word package: body, notes, comments, then footers and headers,
// a blank line between parts, no labels.
#include "documents/archive/PackageReaders.h"

#include "base/CancellationError.h"
#include "documents/archive/ZipArchive.h"
#include "documents/convert/TextConverter.h"
#include "documents/xml/DocumentXmlRules.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qm::DocumentArchiveExtractor {

QString extractWordText(const QString& path, std::stop_token token)
{
    validatePackage(path, QFileInfo(path).suffix(), token);
    const ArchiveIndex index = openArchive(path, token);
    static const QRegularExpression headerOrFooter(QStringLiteral("^word/(header|footer)\\d+\\.xml$"));
    QStringList marginal;
    for (const QString& name : index.entryNames) {
        if (headerOrFooter.match(name).hasMatch())
            marginal.append(name);
    }
    QStringList parts{QStringLiteral("word/document.xml"), QStringLiteral("word/footnotes.xml"),
                      QStringLiteral("word/endnotes.xml"), QStringLiteral("word/comments.xml")};
    parts += sortPartNames(marginal);
    QStringList blocks;
    for (const QString& part : parts) {
        throwIfCancelled(token);
        if (!index.entryNames.contains(part))
            continue;
        const QString block = DocumentExtractor::wordXmlToText(extractEntry(part, path, index, token), part, token);
        if (!block.isEmpty())
            blocks.append(block);
    }
    return finishText(blocks.join(QStringLiteral("\n\n")), path);
}

} // namespace qm::DocumentArchiveExtractor
