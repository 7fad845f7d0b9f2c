// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibraryIndex.h"
#include "library/internal/CutItem.h"

#include <QByteArray>
#include <QString>

namespace qm::library {

// A record read from its file with everything the index keeps of it made
// ahead of writing (LibraryIndex::prepare), on the thread that read it: the
// bytes of its rows and its cut passages and terms. The writer then only
// numbers the new tokens and writes.
struct PreparedRecord {
    QString path;
    LibraryIndex::FileStamp stamp;
    qint64 createdMs = 0;
    qint64 bodyBytes = 0;
    qsizetype characters = 0; // of the text, which bound a segment
    QByteArray outline;       // the outlined item's blob
    QByteArray item;          // the whole item's blob
    QByteArray folding;       // foldingOf the blob's text; empty: none
    QByteArray id;            // the item's id, its 16 bytes
    QByteArray title;         // in UTF-8
    CutItem cut;              // its folded text already let go
    qint64 key = 0;           // its document's, once its rows are written
};

} // namespace qm::library
