// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The one defuser of outside text before it enters a prompt: tool results,
// live audio, attachments, retrieved sources and stored tool messages all go
// through it, so no outside text can open, close or forge a block, a
// citation marker or a role delimiter of the rendered conversation.
namespace qm::UntrustedText {

// In any letter case and with any white space inside, the first character of
// every "<untrusted_", "</untrusted_" and "[QM-CIT:" becomes "‹"; then every
// "<<<" becomes "‹‹‹" and every ">>>" becomes "›››". Nothing else changes.
QString defuse(const QString& text);

// A value written between the double quotes of a tag's attribute: "<" → "‹",
// ">" → "›", the double quote → "′", a line feed → a space.
QString escapeAttribute(const QString& text);

} // namespace qm::UntrustedText
