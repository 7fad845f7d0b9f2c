// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/repack/EPUBChapterWork.h"

#include <QString>
#include <QStringList>

namespace qm::DocumentRepacker {

// What one pass over a book's chapters did.
struct ChapterCounts {
    int translated = 0; // translation written in this run
    int resumed = 0;    // skipped: an earlier run had finished them
    int failed = 0;     // given up after their attempts, or their write failed

    bool operator==(const ChapterCounts& other) const = default;
};

// Translates the body of each chapter file in order and writes it back as
// UTF-8, leaving a marker in `markerFolder` for every chapter that needs no
// further work (translated, unreadable, or without visible text). A chapter
// that already has its marker is not read. A transient failure gets one more
// attempt after a 3-second pause; a chapter still failing keeps its source
// text and no marker, so the next run tries it again. Only cancellation
// (CancellationError) leaves this function; every other failure stays inside
// its chapter. Every line goes to the "translate" log.
ChapterCounts translateChapters(const QStringList& chapters, const QString& treeRoot, const QString& markerFolder,
                                bool resuming, const QString& bookName, const EPUBChapterWork& work);

} // namespace qm::DocumentRepacker
