// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Rule-based clean-up of dictated text before it is inserted. Stateless apart
// from patterns built once; callable from any thread.

// Trims, then (each when asked) removes filler words, always normalises the
// spacing around punctuation, capitalises sentence starts and ends the text
// with a full stop when it has no closing mark.
QString cleanUpDictatedText(const QString& text, bool removeFillers, bool capitalizeSentences, bool fixPunctuation);

// Removes hesitation sounds ("um", "uh", "э", "ммм", …) wherever they stand as
// whole words, and the other filler words and phrases ("like", "you know",
// "ну", …) only where a comma follows them, so "I like it" keeps its verb.
// The commas and spaces after a removed entry go with it.
QString removeFillerWords(const QString& text);

// One space for every run of white space, none before , . ! ? ; : and one
// between such a mark and a following letter; trimmed.
QString fixPunctuationSpacing(const QString& text);

// Upper-cases the first letter of the text and of every sentence, a sentence
// ending at . ! or ? followed by white space ("3.5 kg" stays as it is).
QString capitalizeSentenceStarts(const QString& text);

} // namespace qm
