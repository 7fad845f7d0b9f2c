// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/HelperDownloadClient.h"

#include "platform/http/HttpClient.h"

#include <mutex>

namespace qm::YtDlpProvisioner {

namespace {

// Holds the process-wide choice of HTTP client behind one lock, with null standing for the shared
// client.
std::mutex clientLock;
std::shared_ptr<const HttpClient> chosenClient;

} // namespace

const HttpClient& helperDownloadClient()
{
    // The lock covers just the lookup; a client that was set must stay set while a download uses
    // it.
    const std::lock_guard guard(clientLock);
    return chosenClient ? *chosenClient : HttpClient::shared();
}

void useHelperDownloadClient(std::shared_ptr<const HttpClient> client)
{
    const std::lock_guard guard(clientLock);
    chosenClient = std::move(client);
}

} // namespace qm::YtDlpProvisioner
