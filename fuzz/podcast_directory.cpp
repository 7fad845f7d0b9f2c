// SPDX-License-Identifier: GPL-3.0-or-later
// An answer of the public podcast directory, read as the resolver reads both
// its search answer and its lookup answer.

#include "services/media/ApplePodcastsResolver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using qm::MediaDownloader::ApplePodcastsResolver;
    if (qint64(size) > ApplePodcastsResolver::maximumAnswerBytes)
        return 0;
    const auto answer
        = ApplePodcastsResolver::decodeAnswer(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!answer)
        return 0;
    ApplePodcastsResolver::collectionInSearchAnswer(*answer, QStringLiteral("field-notes-and-recordings"));
    ApplePodcastsResolver::showInLookupAnswer(*answer, 1234567890);
    return 0;
}
