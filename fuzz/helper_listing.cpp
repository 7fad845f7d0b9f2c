// SPDX-License-Identifier: GPL-3.0-or-later
// The link helper's answer to a collection listing: its standard output
// ("id<TAB>title<TAB>address" lines) read into items, and its error output
// searched for the collection's title, as the channel listing does. The input
// holds both streams, the error output after the first NUL byte.

#include "services/media/ChannelListing.h"
#include "services/media/helper/HelperOutput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qm::MediaDownloader;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArray output = split < 0 ? input : input.left(split);
    const QString errorText = split < 0 ? QString() : QString::fromUtf8(input.mid(split + 1));
    ChannelListing::listedItems(decodeChunk(output).value_or(QString()));
    ChannelListing::collectionTitle(errorText, QUrl(QStringLiteral("https://video.example/@channel")));
    return 0;
}
