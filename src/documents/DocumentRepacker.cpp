// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentRepacker.h"

#include "documents/SubtitleImport.h"
#include "documents/DocumentExtractor.h"

namespace qm::DocumentRepacker {

const QStringList& writableFormats()
{
    static const QStringList formats{
        QStringLiteral("docx"), QStringLiteral("doc"),   QStringLiteral("rtf"),
        QStringLiteral("rtfd"), QStringLiteral("html"),  QStringLiteral("htm"),
        QStringLiteral("xhtml"), QStringLiteral("webarchive"), QStringLiteral("odt"),
        QStringLiteral("wordml"), QStringLiteral("epub"), QStringLiteral("pdf")};
    return formats;
}

bool supportsFormat(const QString& extension)
{
    return writableFormats().contains(extension.toLower());
}

QString outputExtension(const QString& sourceExtension, bool keepFormat)
{
    const QString extension = sourceExtension.toLower();
    if (SubtitleImport::supportedExtensions().contains(extension))
        return QStringLiteral("srt");
    if (DocumentExtractor::subtitleTextExtensions().contains(extension)
        || DocumentExtractor::plainTextExtensions().contains(extension))
        return extension;
    if (keepFormat && supportsFormat(extension))
        return extension;
    return QStringLiteral("txt");
}

} // namespace qm::DocumentRepacker
