// SPDX-License-Identifier: GPL-3.0-or-later
// The cloud disk's answer to a download-link request, decoded and its link
// checked as the regional mirror's requests do; a body past the fetch cap is
// never read.

#include "base/Json.h"
#include "models/RegionalMirrorRequests.h"
#include "models/RegionalModelDistribution.h"
#include "models/internal/CloudDiskLink.h"
#include "platform/http/HttpClient.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (qint64(size) > qm::RegionalMirrorRequests::maximumCloudDiskResponseBytes)
        return 0;
    static const qm::RegionalMirrorRequests requests(qm::RegionalMirrorConfiguration{}, qm::HttpClient::shared(), {});
    try {
        const qm::CloudDiskLink link =
            qm::CloudDiskLink::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        if (qm::RegionalModelDistribution::hasExactHttpsScheme(link.href))
            requests.isCloudDiskDownloadHost(QUrl(link.href, QUrl::StrictMode));
    } catch (const qm::json::JsonError&) {
        // Not a link answer: the download fails over to the next source.
    }
    return 0;
}
