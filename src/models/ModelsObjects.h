// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/ModelsModule.h"

#include <memory>

namespace qm {

class RegionalMirrorRequests;
class RegionalModelDownloader;
class RegionalPackInstallation;

// Makes the model area's long-lived objects once, each handed the others it
// works with, and owns them: the catalog over one downloader, the mirror
// requests and pack installation over the given HTTP client, and the install
// flights over both. The process keeps one (`process()`).
class ModelsObjects {
public:
    ModelsObjects(ModelDownloadCenter& downloads, const HttpClient& http);
    ~ModelsObjects();
    ModelsObjects(const ModelsObjects&) = delete;
    ModelsObjects& operator=(const ModelsObjects&) = delete;

    ModelsModule module() const;

    // The process's objects, made on first use and kept until it exits.
    static const ModelsObjects& process();

private:
    ModelDownloadCenter& m_downloads;
    const HttpClient& m_http;
    std::unique_ptr<RegionalModelCatalog> m_catalog;
    std::unique_ptr<RegionalMirrorRequests> m_mirrors;
    std::unique_ptr<RegionalPackInstallation> m_installation;
    std::unique_ptr<RegionalInstallFlights> m_installer;
};

} // namespace qm
