// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/AssistantAttachmentImporter.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

namespace qm::AssistantAttachmentImporter {

namespace {

const QString tooLargeFormat = QStringLiteral("Attachment is too large. The local limit is %@ MB.");

} // namespace

ImportError::ImportError(Kind kind, qint64 limitBytes, QString extension)
    : m_kind(kind)
    , m_limitBytes(limitBytes)
    , m_extension(std::move(extension))
    , m_what(describe([](const QString& key) { return key; }).toStdString())
{
}

ImportError ImportError::tooLarge(qint64 limitBytes)
{
    return ImportError(Kind::tooLarge, limitBytes);
}

ImportError ImportError::unsupported(const QString& extension)
{
    return ImportError(Kind::unsupported, 0, extension);
}

ImportError ImportError::emptyText()
{
    return ImportError(Kind::emptyText, 0);
}

ImportError ImportError::ocrFailed()
{
    return ImportError(Kind::ocrFailed, 0);
}

QString ImportError::describe(const std::function<QString(const QString&)>& lookup) const
{
    switch (m_kind) {
    case Kind::tooLarge:
        return formatPlaceholders(lookup(tooLargeFormat), {QString::number(m_limitBytes / 1'048'576)});
    case Kind::unsupported:
        // The extension stands right after the dot, so no extension ends the sentence there.
        return lookup(QStringLiteral("This attachment type is not supported: .")) + m_extension;
    case Kind::emptyText:
        return lookup(QStringLiteral("No readable text was found in this attachment."));
    case Kind::imageDecodeFailed:
    case Kind::ocrFailed:
        return lookup(QStringLiteral("Quillmarsh could not read this image locally. Try a clearer image or another "
                                     "file."));
    }
    return {};
}

QString ImportError::localizedDescription() const
{
    return describe([](const QString& key) { return localizedFromDefaults(key); });
}

} // namespace qm::AssistantAttachmentImporter
