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

// One chapter's markup as plain text: scripts and styles dropped, block ends
// as line breaks, tags removed, the common entities decoded.
QString epubMarkupToText(const QString& markup);

// The chapter files (xhtml, html, htm) of a book unpacked under `root`, in
// the order of the package's spine, then those outside it in path order;
// path order alone when the spine cannot be read. Hidden files and links are
// skipped.
QStringList epubChapterFiles(const QString& root);

} // namespace qm::DocumentArchiveExtractor
