// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::AnswerMarkdown {

// An answer's text as rich text for a QML Text item: inline Markdown only
// (strong and emphasis, code spans, links), with headings, lists and quotes
// left as typed and every line break kept. The text comes from a model that
// read the user's files, so it is escaped before anything is styled: no tag
// of its own survives. A link shows its text followed by its address, and only
// an http or https address becomes clickable; nothing opens without a click.
QString toStyledText(const QString& text);

} // namespace qm::AnswerMarkdown
