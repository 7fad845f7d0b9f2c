// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/AssistantAttachmentImporter.h"

#include "documents/DocumentExtractor.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace qm::AssistantAttachmentImporter {
namespace {

bool isImageType(const QMimeType& type)
{
    if (type.name().startsWith(QLatin1String("image/")))
        return true;
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(),
        [](const QString& name) { return name.startsWith(QLatin1String("image/")); });
}

bool isImageExtension(const QString& extension)
{
    static const QSet<QString> known{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("jpe"), QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("gif"),
        QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("bmp"), QStringLiteral("webp"),
        QStringLiteral("ico"), QStringLiteral("icns"), QStringLiteral("dng")};
    if (known.contains(extension))
        return true;
    if (extension.isEmpty())
        return false;
    // By name only: the file's bytes are never read to classify it.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + extension);
    return std::any_of(types.begin(), types.end(), isImageType);
}

} // namespace

Kind isSupported(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (DocumentExtractor::supportedExtensions().contains(extension)
        && !DocumentExtractor::explainedUnsupportedExtensions().contains(extension))
        return Kind::document;
    if (isImageExtension(extension))
        return Kind::image;
    return Kind::unsupported;
}

} // namespace qm::AssistantAttachmentImporter
