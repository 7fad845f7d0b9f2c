// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentExtractorError.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

namespace qm::DocumentExtractor {

Error::Error(Kind kind, QString detail, QString reason)
    : m_kind(kind), m_detail(std::move(detail)), m_reason(std::move(reason))
{
    QStringList arguments{m_detail};
    if (m_kind == Kind::unsupportedWithReason)
        arguments << m_reason;
    m_what = formatPlaceholders(descriptionFormat(m_kind), arguments).toStdString();
}

Error Error::unsupported(const QString& extension) { return Error(Kind::unsupported, extension); }
Error Error::unsupportedWithReason(const QString& extension, const QString& reason)
{
    return Error(Kind::unsupportedWithReason, extension, reason);
}
Error Error::extractionFailed(const QString& detail) { return Error(Kind::extractionFailed, detail); }
Error Error::readFailed(const QString& detail) { return Error(Kind::readFailed, detail); }
Error Error::corrupt(const QString& detail) { return Error(Kind::corrupt, detail); }
Error Error::passwordProtected(const QString& detail) { return Error(Kind::passwordProtected, detail); }
Error Error::drmProtected(const QString& detail) { return Error(Kind::drmProtected, detail); }
Error Error::unsafeArchive(const QString& detail) { return Error(Kind::unsafeArchive, detail); }
Error Error::tooLarge(const QString& detail) { return Error(Kind::tooLarge, detail); }

bool Error::isSafetyRefusal(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const Error& refused) {
        return refused.isSafetyRefusal();
    } catch (...) {
        return false;
    }
}
Error Error::noReadableText(const QString& detail) { return Error(Kind::noReadableText, detail); }

QString Error::descriptionFormat(Kind kind)
{
    switch (kind) {
    case Kind::unsupported: return QStringLiteral("Unsupported file type: .%@");
    case Kind::unsupportedWithReason: return QStringLiteral(".%@ cannot be imported directly — %@");
    case Kind::extractionFailed: return QStringLiteral("Could not extract text — %@");
    case Kind::readFailed: return QStringLiteral("Could not read file — %@");
    case Kind::corrupt: return QStringLiteral("Invalid or damaged document — %@");
    case Kind::passwordProtected: return QStringLiteral("Password-protected document — %@");
    case Kind::drmProtected: return QStringLiteral("DRM-protected document — %@");
    case Kind::unsafeArchive: return QStringLiteral("Unsafe document archive — %@");
    case Kind::tooLarge: return QStringLiteral("Document is too large to import safely — %@");
    case Kind::noReadableText: return QStringLiteral("No readable text — %@");
    }
    return {};
}

QString Error::localizedDescription() const
{
    const QString format = localizedFromDefaults(descriptionFormat(m_kind));
    switch (m_kind) {
    case Kind::unsupported:
        return formatPlaceholders(format, {m_detail});
    case Kind::unsupportedWithReason:
        return formatPlaceholders(format, {m_detail, localizedFromDefaults(m_reason)});
    default:
        return formatPlaceholders(format, {localizedFromDefaults(m_detail)});
    }
}

} // namespace qm::DocumentExtractor
