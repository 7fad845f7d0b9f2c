// SPDX-License-Identifier: GPL-3.0-or-later
// What the library index keeps in its rows besides the item blobs, read back
// as its queries read it: a term's postings with their counts, the documents
// of a run, a set of numbers, an item's passages, and a text's folding with
// the text (the input's first byte says where the text ends). A form that
// decodes encodes to bytes that decode the same way, and a folding made
// again never reaches outside what it was made from.

#include "library/internal/FoldedGrams.h"
#include "library/internal/ItemPassages.h"
#include "library/internal/RunDocuments.h"
#include "library/internal/SegmentPostings.h"

#include <QByteArray>

#include <vector>

namespace library = qm::library;

namespace {

void readPostings(QByteArrayView bytes)
{
    qint64 last = 0;
    bool first = true;
    library::SegmentPostings::read(bytes, [&](const library::SegmentPostings::Posting& posting) {
        if (!first && posting.document <= last)
            __builtin_trap();
        first = false;
        last = posting.document;
        std::vector<std::pair<int, int>> counts;
        library::appendCounts(posting.counts.data(), posting.counts.size(), counts);
        return true;
    });
}

void readRuns(QByteArrayView bytes)
{
    std::vector<qint64> keys;
    if (!library::decodeRunDocuments(bytes, keys))
        return;
    std::vector<qint64> again;
    if (!library::decodeRunDocuments(library::encodeRunDocuments(keys), again) || again != keys)
        __builtin_trap();
}

void readNumbersAndPassages(const QByteArray& bytes)
{
    if (const auto numbers = library::decodeNumberSet(bytes)) {
        if (library::decodeNumberSet(library::encodeNumberSet(*numbers)) != numbers)
            __builtin_trap();
    }
    if (const auto passages = library::decodePassages(bytes)) {
        const QByteArray encoded = library::encodePassages(*passages);
        const auto again = library::decodePassages(encoded);
        if (!again || library::encodePassages(*again) != encoded)
            __builtin_trap();
    }
}

void readFolding(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    const qsizetype split = std::min<qsizetype>(qsizetype(static_cast<unsigned char>(bytes[0])), bytes.size() - 1);
    const QByteArrayView text = bytes.sliced(1, split);
    const QByteArrayView folding = bytes.sliced(1 + split);
    QByteArray buffer;
    if (const auto folded = library::foldedFrom(text, folding, buffer)) {
        const bool inside = [&](const char* start, qsizetype size) {
            return folded->data() >= start && folded->data() + folded->size() <= start + size;
        }(buffer.constData(), buffer.size());
        const bool inText = folded->data() >= text.data() && folded->data() + folded->size() <= text.data() + text.size();
        const bool inFolding
            = folded->data() >= folding.data() && folded->data() + folded->size() <= folding.data() + folding.size();
        if (!folded->isEmpty() && !inside && !inText && !inFolding)
            __builtin_trap();
    }
    for (qsizetype from : {qsizetype(0), text.size() / 2, text.size()}) {
        QByteArray pieceBuffer;
        library::foldedPieceFrom(text.sliced(from), from, text.size(), folding, pieceBuffer);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readPostings(bytes);
    readRuns(bytes);
    readNumbersAndPassages(bytes);
    readFolding(bytes);
    return 0;
}
