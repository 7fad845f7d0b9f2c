// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <stop_token>

namespace qm::DocumentArchiveExtractor {

// The text of an EPUB book: checked, unpacked by the safe unpacker into a
// private temporary folder (removed on every path), its chapters read in
// reading order, chapters joined by two blank lines. Throws
// DocumentExtractor::Error, `noReadableText` when no chapter has text.
QString extractEPUBText(const QString& path, std::stop_token token = {});

// One chapter's markup as plain text, read with the HTML parser in one pass
// (time linear in the chapter, however its tags are left open): scripts and
// styles dropped with their content, paragraph, division, list item, heading,
// quotation and table row ends and line breaks as line feeds, tags removed,
// the twelve common entities decoded and every other entity left as written,
// runs of three or more line feeds made two, trimmed. Throws
// CancellationError when `token` stops, DocumentExtractor::Error (naming the
// chapter `name`) when the parser gives up part way, past its nesting limit.
QString epubMarkupToText(QString markup, std::stop_token token = {},
                         const QString& name = QStringLiteral("chapter"));

// The chapter files (xhtml, html, htm) of a book unpacked under `root`, in
// the order of the package's spine, then those outside it in path order;
// path order alone when the spine cannot be read. Hidden files and links are
// skipped.
QStringList epubChapterFiles(const QString& root);

} // namespace qm::DocumentArchiveExtractor
