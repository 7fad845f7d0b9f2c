// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qm {

class TranslationOutputFolder;

// The review's one rule for both columns: "\r\n" becomes "\n", the text is
// cut at every "\n\n", each piece is trimmed of white space and line breaks,
// and the empty pieces are dropped. Single line breaks stay inside a paragraph.
QStringList splitParagraphs(const QString& text);

// The language a translated file was written in, from its folder: only a file
// in "translate/<code>/" whose folder name is shaped like a language code
// ("de", "pt-BR", "zh-Hans"), lower-cased. None for any other file, so a row
// is never re-translated into a language guessed for it.
std::optional<QString> reviewTargetLanguage(const QString& translatedPath);

// The translation a job wrote beside `sourcePath`: in its folder's
// "translate" folder, the language folders in code-point order (hidden ones
// included), in each the entries whose name without its last extension is
// the source's, in the same order; the first found. Unreadable folders count
// as empty. Blocking (it lists folders): call it on a worker.
std::optional<QString> locateReviewTranslation(const QString& sourcePath);

// Whether a translated file can be rewritten from its paragraphs: plain text
// or Markdown ("txt", "md", "markdown", in any case).
bool isEditableTranslation(const QString& translatedPath);

// The folder a translated file is saved through, opened once when the file is
// read so that a link put in its place later is never written through. In a
// job's "translate/<code>/" both levels are opened as the job opens them (a
// link at either is refused: TranslationResumeError writeNoPermission);
// elsewhere the folder the file is in now, its path resolved as the user chose
// it. Blocking: call it on a worker.
std::shared_ptr<const TranslationOutputFolder> openReviewFolder(const QString& translatedPath);

// The saved form of the paragraphs: joined by "\n\n", one "\n" at the end.
QByteArray joinedParagraphs(const QStringList& paragraphs);

} // namespace qm
