// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// Cuts a text for the streamed server voice: a first chunk of at most `first`
// user-perceived characters, so playback starts soon, then chunks of at most
// `later`, packing whole sentences with single spaces. A sentence longer than
// the limit in force where it begins is cut at break characters, spaces or
// anywhere (splitLongSentence). An empty text gives no chunks.
QStringList chunkForStreaming(const QString& text, int first, int later);

// The sentences of `text` by the platform's sentence boundaries, each trimmed,
// empty ones dropped; the text itself when none remain.
QStringList sentencesOf(const QString& text);

// Pieces of at most `limit` characters: each cut after the last of
// , ; : — – ) » in the window, else after its last space, else at the limit.
// Pieces are trimmed of spaces and tabs (not line breaks).
QStringList splitLongSentence(const QString& sentence, int limit);

} // namespace qm
