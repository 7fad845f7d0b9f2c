// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The two model files both speaker back ends run on this platform, each in
// its own pinned pack of the regional model store: the pyannote
// segmentation-3.0 graph and the WeSpeaker ResNet34 voiceprint graph. A
// pack lives at <store>/<install directory>/<revision>, so both are found
// from the store folder, which is what the back ends are given as their
// model folder.
struct SpeakerModelFiles {
    struct Part {
        const char* repository;
        const char* revision;
        const char* installDirectory;
        const char* file;
    };
    static const Part segmentation;
    static const Part embedding;

    // Where a part's installed folder and its model file are under `store`.
    static QString partFolder(const QString& store, const Part& part);
    static QString segmentationPath(const QString& store);
    static QString embeddingPath(const QString& store);
};

} // namespace qm
