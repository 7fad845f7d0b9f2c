// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace qm {

// The text rules shared by lexical ranking, chunking and snippets. A
// "character" here is a user-perceived character (an extended grapheme
// cluster); stored positions elsewhere are UTF-16 offsets.

// Folds case and diacritics (decomposed, combining marks dropped, lower case)
// and splits at every code point that is neither a letter nor a number. Pieces
// of one character survive only when that character is a number.
QStringList tokenize(const QString& text);
// The same tokens, each handed to `take` as a view of the folded text that
// lasts for the call: counting them needs no string of each occurrence.
void forEachToken(const QString& text, const std::function<void(QStringView token)>& take);

// The significant terms of a text: tokens of more than two characters (or of
// digits only), cut to six characters, without the stopwords.
QSet<QString> queryTerms(const QString& text);

// The 43 English, Russian and Spanish stopwords, each at most six characters.
const QSet<QString>& searchStopwords();

// Whitespace runs collapsed to single spaces; a result longer than `limit`
// characters is cut to `limit`, trailing spaces and tabs removed, and "…" added.
QString makeSnippet(const QString& text, qsizetype limit);

} // namespace qm
