// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkTextError.h"

#include "core/Localization.h"

namespace qm {

// Carries one English key through the exception and renders it only on request, per reader.
LinkTextError::LinkTextError(const char* key) : LinkTextError(QString::fromUtf8(key)) {}

// what() gives the untranslated key as UTF-8.
LinkTextError::LinkTextError(const QString& key) : std::runtime_error(key.toStdString()), m_key(key) {}

QString LinkTextError::localizedText() const
{
    return localized(m_key);
}

QString LinkTextError::phoneText() const
{
    return phoneTextOf(m_key);
}

QString phoneTextOf(const QString& key)
{
    // The phone's language is fixed, whatever this computer's interface uses.
    return localizedForLanguage(key, QStringLiteral("ru"));
}

} // namespace qm
