// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace qm {
class HttpClient;
}

namespace qm::YtDlpProvisioner {

// The HTTP client the helper is downloaded with: the application's shared one
// unless another was set (tests trust their own server's certificate this way).
const HttpClient& helperDownloadClient();
// Sets the client; null goes back to the shared one.
void useHelperDownloadClient(std::shared_ptr<const HttpClient> client);

} // namespace qm::YtDlpProvisioner
