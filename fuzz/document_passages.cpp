// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a library item (read from the user's library folder), cut into
// retrieval passages with their page markers, subtitle cue times and "[mm:ss]"
// stamps and counted into tokens, as the library's search indexes it.

#include "library/DocumentIndexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qm;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    AssistantRAGSource source;
    source.id = QStringLiteral("src-item");
    source.displayName = QStringLiteral("Harbour interview");
    source.kind = AssistantRAGSource::Kind::libraryItem;
    SearchVocabulary vocabulary;
    documentIndexing::index({source, text}, documentIndexing::textDigest(text), vocabulary);
    return 0;
}
