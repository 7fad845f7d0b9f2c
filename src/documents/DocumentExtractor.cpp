// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentExtractor.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

namespace qm {

DocumentExtractor::Error::Error(Kind kind, QString payload)
    : std::runtime_error(payload.toStdString()), m_kind(kind), m_payload(std::move(payload))
{
}

QString DocumentExtractor::Error::userMessage() const
{
    switch (m_kind) {
    case Kind::unsupported:
        return formatPlaceholders(localized(QStringLiteral("Unsupported file type: .%@")), {m_payload});
    case Kind::extractionFailed:
        return formatPlaceholders(localized(QStringLiteral("Could not extract text — %@")), {m_payload});
    case Kind::readFailed:
        return formatPlaceholders(localized(QStringLiteral("Could not read file — %@")), {m_payload});
    }
    return m_payload;
}

} // namespace qm
