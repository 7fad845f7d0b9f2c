// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// Cuts a text to speak into pieces played one after another: sentences
// (ending at . ! ? … 。 ！ ？ or a line feed) packed up to 120 characters for
// the first piece, so the first sound comes early, and 280 after; a piece with
// no sentence end is cut every 600 characters. Characters are user-perceived
// ones. An empty or blank text gives no piece.
QStringList chunkSpeakText(const QString& text);

// The voice's language code for `code`: one of the 32 it speaks (exact,
// case-sensitive), otherwise "na".
QString speakLanguageCode(const QString& code);

// Denoising steps kept within 2 … 32.
int clampedSynthesisSteps(int steps);

} // namespace qm
