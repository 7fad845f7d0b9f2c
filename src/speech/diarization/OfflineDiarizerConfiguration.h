// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace qm {

class UserDefaults;

// The values handed to the offline diarizer, by group. Two settings steer it
// (the speaker count and max quality); every other value is fixed.
struct OfflineDiarizerConfiguration {
    struct Segmentation {
        double windowSeconds = 10.0;
        int sampleRate = 16000;
        double minimumSpeechSeconds = 0;
        double minimumPauseSeconds = 0;
        double stepFraction = 0.1; // of the window
        double onsetThreshold = 0.5;
        double offsetThreshold = 0.5;
    };
    struct Embedding {
        int batchSize = 32;
        bool excludeOverlap = true;
        double minimumSegmentSeconds = 1.0;
        bool skipSimilarWindows = false;
    };
    struct Clustering {
        double threshold = 0.6;
        double warmStartFa = 0.07;
        double warmStartFb = 0.8;
        std::optional<int> minimumSpeakers;
        std::optional<int> maximumSpeakers;
        std::optional<int> exactSpeakers;
    };
    struct Vbx {
        int maximumIterations = 30;
        double convergenceTolerance = 0.00001;
    };
    struct PostProcessing {
        double minimumGapSeconds = 0.1;
        bool exclusiveSegments = true;
    };
    struct ZeroVoteReembedding {
        bool enabled = false;
        double minimumSeconds = 0.4;
    };
    struct Export {
        std::optional<QString> embeddingsPath;
        bool chunkEmbeddings = false;
    };

    Segmentation segmentation;
    Embedding embedding;
    Clustering clustering;
    Vbx vbx;
    PostProcessing postProcessing;
    ZeroVoteReembedding zeroVoteReembedding;
    Export exportOptions;

    // The configuration for a speaker count (0 or less: find it) and the
    // max-quality switch.
    static OfflineDiarizerConfiguration make(qint64 speakerCount, bool maxQuality);
    // The text that names that configuration: "n<count>-q<1|0>", the count 0
    // when it is not positive. A prepared diarizer is used only while the
    // current key equals the one it was prepared with.
    static QString key(qint64 speakerCount, bool maxQuality);
    // The configuration and its key from the two settings, read now.
    static std::pair<OfflineDiarizerConfiguration, QString> fromSettings(const UserDefaults& defaults);
};

} // namespace qm
