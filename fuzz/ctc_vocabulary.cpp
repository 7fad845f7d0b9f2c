// SPDX-License-Identifier: GPL-3.0-or-later
// A CTC model's vocabulary file ("token id" lines), read as the CTC engine
// reads the file a model pack names.

#include "FuzzInputFile.h"
#include "speech/gigaam/GigaAMVocabulary.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("vocab.txt"));
    qm::GigaAMVocabulary::loadVocabulary(QFileInfo(path).path(), QStringLiteral("vocab.txt"));
    return 0;
}
