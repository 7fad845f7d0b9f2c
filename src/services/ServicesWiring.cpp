// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ServicesWiring.h"

#include "core/AppContext.h"
#include "platform/http/HttpClient.h"
#include "services/MediaDownloader.h"
#include "services/WebLinkAcquisitionWays.h"

namespace qm {

void wireServices(AppContext&)
{
    MediaDownloader::setLinkAcquisitionWays(
        std::make_shared<MediaDownloader::WebLinkAcquisitionWays>(HttpClient::shared()));
}

} // namespace qm
