// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class HttpClient;
class ModelDownloadCenter;
class RegionalInstallFlights;
class RegionalModelCatalog;

// The model area's long-lived objects, as the areas above it receive them: the
// regional catalog, the install flights that fetch its packs, the download
// centre that shows them and the HTTP client they fetch with.
struct ModelsModule {
    RegionalModelCatalog& catalog;
    RegionalInstallFlights& installer;
    ModelDownloadCenter& downloads;
    const HttpClient& http;
};

} // namespace qm
