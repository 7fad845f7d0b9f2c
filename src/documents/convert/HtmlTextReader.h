// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <stop_token>

namespace qm::DocumentExtractor {

// The plain text of a web page, read with libxml2's HTML parser: nothing is
// loaded (no network, no images or style sheets, no DTD), scripts, styles and
// the head are dropped, block ends and line breaks end lines, table cells are
// separated by tabs, and white space is collapsed as a browser shows it
// (except in preformatted text). `encoding` is the page's known character set,
// or empty to take it from the page itself (or, without a declaration, from
// the bytes). Throws `tooLarge` past the nesting and length limits,
// CancellationError when `token` stops (seen at every element and run of
// text).
QString htmlToText(const QByteArray& html, const QString& name, const QByteArray& encoding = {},
                   std::stop_token token = {});

} // namespace qm::DocumentExtractor
