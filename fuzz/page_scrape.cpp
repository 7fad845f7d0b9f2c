// SPDX-License-Identifier: GPL-3.0-or-later
// A fetched web page searched for media candidates and its title, as the link
// downloader does when the helper cannot download a link; the page is decoded
// as the fetch decodes it and never longer than the fetch cap.

#include "services/media/DirectMediaFetch.h"
#include "services/media/PageScraper.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (qint64(size) > qm::MediaDownloader::DirectMediaFetch::maximumPageBytes)
        return 0;
    static const QUrl pageUrl(QStringLiteral("https://www.example.org/shows/episode-12"));
    const QString page = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    qm::MediaDownloader::scrapePage(page, pageUrl, QStringLiteral("episode-12.mp3"));
    qm::MediaDownloader::scrapePage(page, pageUrl, std::nullopt);
    qm::MediaDownloader::pageTitle(page);
    return 0;
}
