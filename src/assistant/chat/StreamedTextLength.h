// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The number of characters of a text that grows at its end, as a streamed
// answer does, counting only what is new since the last text: the characters
// before the last one counted stay as they were, and the rest is counted again
// (the last one may have grown, say by a combining mark). A text that does not
// end its last counted stretch as the last text did (a status line replaced by
// the answer, a shorter text) is counted from its start; the count only paces
// the answer's checkpoints, so a rare miss costs at most one early or late write.
class StreamedTextLength {
public:
    qsizetype count(const QString& text);
    void reset();

private:
    QString m_text;          // the last text counted
    qsizetype m_units = 0;   // code units up to the start of its last character
    qsizetype m_characters = 0; // characters before that point
};

} // namespace qm
