// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/MacHardwareScanError.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

namespace qm {

namespace {
// Fills one format with the path twice: in English for what() when the error is made, and in the
// interface language each time message() is called.
const char* const messageFormat = "Could not determine free disk capacity for %@.";
} // namespace

MacHardwareScanError::MacHardwareScanError(const QString& path)
    : std::runtime_error(formatPlaceholders(QString::fromUtf8(messageFormat), {path}).toStdString()), m_path(path)
{
}

QString MacHardwareScanError::message() const
{
    return formatPlaceholders(localizedFromDefaults(messageFormat), {m_path});
}

} // namespace qm
