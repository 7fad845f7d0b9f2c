// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/SentenceEmbeddingModel.h"

#include <QtGlobal>

#include <functional>
#include <stop_token>
#include <vector>

namespace qm {

class ModelDownloadCenter;
class RegionalInstallFlights;
class RegionalModelCatalog;

// The sentence-embedding models' packs as the models pane offers them: whether
// the manifest releases them, whether they are installed and sound, what an
// install fetches, and the install itself through the shared install flights,
// with an item in the download centre while it runs. A pack installed here is
// used by the library's search from its next question on, and `installed` is
// told (so the library's passages are embedded at once, not at the indexer's
// next look for models).
class SentenceEmbeddingPacks {
public:
    struct State {
        bool released = false;  // the manifest releases a pack for every model
        bool installed = false; // every model's pack is on disk and matches its pins
        qint64 downloadBytes = 0; // what an install fetches (the packs not installed)
        bool multilingual = false; // the packs serve languages other than English

        bool operator==(const State&) const = default;
    };
    // Bytes done and the total, from the install's worker.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    static constexpr auto downloadID = "sentence-embeddings";

    SentenceEmbeddingPacks(RegionalModelCatalog& catalog, RegionalInstallFlights& installer,
                           ModelDownloadCenter& downloads, std::vector<SentenceEmbeddingModel> models,
                           std::function<void()> installed = {});

    // Reads the manifest and the installed files (and may hash them): off the
    // main thread.
    State state() const;
    // Installs every pack not installed yet, then tells `installed` (on this
    // thread). Throws the install's error, or CancellationError when `token`
    // stops. Blocking: off the main thread.
    void install(const Progress& progress = {}, std::stop_token token = {});

private:
    void showDownloadItem();
    void tellInstalled() const;
    void finishDownloadItem();

    RegionalModelCatalog& m_catalog;
    RegionalInstallFlights& m_installer;
    ModelDownloadCenter& m_downloads;
    std::vector<SentenceEmbeddingModel> m_models;
    std::function<void()> m_installed;
};

} // namespace qm
