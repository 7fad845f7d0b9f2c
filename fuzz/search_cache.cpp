// SPDX-License-Identifier: GPL-3.0-or-later
// The semantic-search embedding cache, a binary property list, read from its
// file as the search index does when it starts.

#include "FuzzInputFile.h"
#include "library/EmbeddingCacheFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("embeddings.plist"));
    qm::EmbeddingCacheFile::read(path);
    return 0;
}
