// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/LanguageModelPacks.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

class RegionalInstallFlights;
class RegionalModelCatalog;

// The GGUF file of a pinned pack, through the regional catalog: present only
// when the install receipt vouches for the tree or, without a receipt, the
// file has just passed the full check of its size and digest (so no
// unverified file ever reaches the loader), and fetched through the install
// flights, which check the file's size and digest before they publish it.
class LlmPackFiles {
public:
    LlmPackFiles(RegionalModelCatalog& catalog, RegionalInstallFlights& installer);

    std::optional<QString> installedFile(const LanguageModelPack& pack) const;
    // The pack's file in a model-hub cache snapshot of the pinned revision,
    // once it has passed the full check of its size and digest (remembered
    // for an unchanged file); none otherwise. Blocking.
    static std::optional<QString> verifiedHubSnapshotFile(const LanguageModelPack& pack, const QStringList& cacheRoots);
    QString download(const LanguageModelPack& pack, const std::function<void(double)>& progress,
                     std::stop_token token) const;

private:
    RegionalModelCatalog& m_catalog;
    RegionalInstallFlights& m_installer;
};

} // namespace qm
