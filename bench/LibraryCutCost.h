// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What making the index costs per text, apart from reading its record: the
// search's tokenizer over the whole text, and all the index keeps of it
// (LibraryIndex::prepare: the item's blobs, its passages with their ids and
// counts, its tokens numbered, its folded text and runs), each on one
// thread, over the first texts of a fixture, in that thread's CPU time,
// which a loaded machine does not stretch as it does the time that passes.
#include "ProcessorTime.h"
#include "library/LibraryIndex.h"
#include "library/SearchText.h"
#include "library/internal/PreparedRecord.h"
#include "library/internal/TermNumbers.h"

#include <QStringList>
#include <QUuid>

#include <cstdio>

namespace qm::bench {

inline void printCutCost(const QStringList& texts)
{
    const qsizetype count = std::min<qsizetype>(texts.size(), 200);
    if (count == 0)
        return;
    qsizetype tokens = 0;
    const double tokenizingStart = threadCpuMs();
    for (qsizetype i = 0; i < count; ++i)
        tokens += tokenize(texts[i]).size();
    const double tokenizeMs = threadCpuMs() - tokenizingStart;
    library::TermNumbers numbers({});
    qsizetype kept = 0;
    const double preparingStart = threadCpuMs();
    for (qsizetype i = 0; i < count; ++i) {
        HistoryItem item;
        item.id = QUuid::createUuidV5(QUuid(), QString::number(i));
        item.sourceName = QStringLiteral("Recording %1").arg(i);
        item.text = texts[i];
        kept += LibraryIndex::prepare(QStringLiteral("/r/%1.json").arg(i), {}, item, numbers).item.size();
    }
    const double prepareMs = threadCpuMs() - preparingStart;
    std::printf("per text (%lld texts, %.0f tokens each): the tokenizer %.3f ms, all the index keeps of it %.3f ms"
                " (%.0f bytes of item each), in one thread's CPU time\n",
        static_cast<long long>(count), double(tokens) / double(count), tokenizeMs / double(count),
        prepareMs / double(count), double(kept) / double(count));
}

} // namespace qm::bench
