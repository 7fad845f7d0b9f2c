// SPDX-License-Identifier: GPL-3.0-or-later
// The table of contents of a sentence-encoder pack's weights file
// ("model.safetensors"), read as the encoder reads it before it maps a tensor.
// Every tensor it lists must lie inside the file.

#include "FuzzInputFile.h"
#include "platform/embedding/SafetensorsIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("model.safetensors"));
    QString failure;
    const auto index = qm::SafetensorsIndex::read(path, &failure);
    if (!index)
        return 0;
    for (const char* name : {"embeddings.word_embeddings.weight", "encoder.layer.0.attention.self.query.weight", "a"}) {
        if (const auto* tensor = index->find(name)) {
            if (tensor->offset < 0 || tensor->length < 0 || tensor->offset + tensor->length > qint64(size))
                __builtin_trap();
        }
    }
    return 0;
}
