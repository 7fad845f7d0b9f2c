// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/ocr/ReadingBlock.h"

#include <QList>

// Reading order of recognised pieces: full-width pieces split the page into
// bands, a band with a clear gutter is read as two columns, and inside a
// column the pieces are read by rows, left to right.
namespace qm::StructuredDocumentOCR {

QString orderedText(const QList<ReadingBlock>& blocks, const QString& separator);
QList<ReadingBlock> columnOrderedBlocks(const QList<ReadingBlock>& blocks);
QList<ReadingBlock> rowOrderedBlocks(const QList<ReadingBlock>& blocks);

} // namespace qm::StructuredDocumentOCR
