// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

struct NemotronModelPins;

// The streaming engine's one pinned model (the 560 ms multilingual variant)
// and the checks that say whether it is installed. Stateless; any thread.
struct NemotronModelPack {
    static constexpr const char* packID = "nemotron35-asr-multilingual-560ms";
    static constexpr const char* repository = "FluidInference/Nemotron-3.5-ASR-Streaming-Multilingual-0.6b-CoreML";
    static constexpr const char* revision = "1a41b75758b0337ff67db7d5408280aaaf23074e";
    static constexpr const char* variantFolder = "multilingual/560ms";
    static constexpr int chunkMilliseconds = 560;
    // One chunk at 16 kHz.
    static constexpr qsizetype chunkSamples = 8960;
    static constexpr qint64 maximumManifestSize = 16'777'216;

    // The 17 files of the variant, relative to its folder.
    static const QStringList& requiredFiles();
    // The five pack-relative paths by which the catalog chooses the pack.
    static const QSet<QString>& requiredPackPaths();

    // The regional install folder's variant, then the backend cache's.
    static QStringList candidateModelDirectories(const QString& backendCacheDirectory);
    // `folder` with the variant folder appended.
    static QString variantDirectory(const QString& folder);

    // Whether every required file of `directory` is a non-empty regular file
    // (a symbolic link never counts). Reads metadata only.
    static bool hasInstalledFiles(const QString& directory);
    // Whether any of the folders passes that check.
    static bool hasInstalledFiles(const QStringList& directories);

    static std::optional<QString> regionalManifestResourceURL();
    // The first folder whose variant files all verify by size and SHA-256
    // against the approved pack of a released manifest (none given: the one
    // in the application resources). Every failure gives none. Hashes.
    static std::optional<QString> manifestVerifiedDirectory(const QStringList& directories,
                                                            std::optional<QString> manifestURL);
    // The variant folder under `root` when every file of the pin table
    // verifies there; none with an empty table. Hashes.
    static std::optional<QString> pinVerifiedDirectory(const QString& root, const NemotronModelPins& pins);

    NemotronModelPack() = delete;
};

} // namespace qm
