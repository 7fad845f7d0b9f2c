// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/SpeakerModelFiles.h"
#include "speech/diarization/SpeakerModelPacks.h"

#include <QSet>

namespace qm {

class ModelDownloadCenter;
class RegionalInstallFlights;
class RegionalModelCatalog;

// The two speaker packs in the regional model store: located through the
// catalog (a manifest that releases a pack decides; one that lists no pack
// releases nothing, so nothing is installed) and installed through the shared
// install flights, with an item in the model download centre while it runs.
//
// On this platform both back ends run the same two ONNX graphs, each its own
// catalog pack (SpeakerModelFiles); a back end's pack is installed when both
// are, and its folder is the store folder that holds them.
class RegionalSpeakerModelPacks final : public SpeakerModelPacks {
public:
    struct PackPin {
        const char* downloadID;
        const char* itemNote; // English; empty for none
    };
    static const PackPin offlinePin;
    static const PackPin compactPin;

    // Null members mean the process-wide instances.
    RegionalSpeakerModelPacks(RegionalModelCatalog* catalog = nullptr, RegionalInstallFlights* installer = nullptr,
                              ModelDownloadCenter* downloadCenter = nullptr);

    static const PackPin& pin(Pack pack);
    // The files the catalog pack of one part must hold.
    static QSet<QString> requiredFiles(const SpeakerModelFiles::Part& part);

    std::optional<QString> installedFolder(Pack pack) override;
    QString install(Pack pack, const Progress& progress, std::stop_token token) override;
    qint64 downloadBytes(Pack pack) override;

private:
    std::optional<QString> installedPartFolder(const SpeakerModelFiles::Part& part);
    void showDownloadItem(Pack pack);
    void finishDownloadItem(Pack pack);

    RegionalModelCatalog& catalog() const;
    RegionalInstallFlights& installer() const;
    ModelDownloadCenter& downloadCenter() const;

    RegionalModelCatalog* m_catalog;
    RegionalInstallFlights* m_installer;
    ModelDownloadCenter* m_downloadCenter;
};

} // namespace qm
