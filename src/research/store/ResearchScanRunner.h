// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/store/ResearchStorePart.h"

#include <memory>

namespace qm {

class ResearchPartReviewer;

// The passage scan of the selected collection, run as the store's one job: the
// exact-count run when its topic asks for a count, otherwise every part not
// yet processed is reviewed and the collection saved after each one. Owns the
// review of one part. Owned by the store; main thread.
class ResearchScanRunner : public ResearchStorePart {
public:
    explicit ResearchScanRunner(ResearchStore& store);
    ~ResearchScanRunner() override;

    // The review of one part, which the scan runs for each part.
    ResearchPartReviewer& reviewer() { return *m_reviewer; }

    static constexpr auto readingPartKey = "Reading part %d of %d\u2026";
    static constexpr auto savingFindingsKey = "Saving verified findings\u2026";
    static constexpr auto anotherReviewKey = "This part needs another review. Continuing with the remaining text\u2026";
    static constexpr auto unverifiedPartsKey = "Some text parts could not be verified (%d). Saved passages are kept. "
                                               "Retry to review only the remaining parts.";
    static constexpr auto processingVersionMessage =
        "The research source or processing version is unavailable. Create a new dossier.";
    static constexpr auto modelChangedMessage =
        "The selected model changed. Select the original model to resume, or start a new research collection.";
    static constexpr auto modelVersionChangedMessage =
        "The model version changed. Start a new research collection to keep its results consistent.";
    // The exact-count run when the collection's topic asks for a count
    // (unless `forceCollection`), otherwise the scan of every part not yet
    // processed.
    void start(bool forceCollection = false);
    // Every part of the sources, source by source in their order.
    static std::vector<ResearchChunk> collectChunks(const std::vector<ResearchSource>& sources);
    static qint64 totalChunkCount(const std::vector<ResearchSource>& sources);

private:
    struct PassageScan;

    void runPassageScan(std::shared_ptr<PassageScan> scan);
    void scanWithChunks(std::shared_ptr<PassageScan> scan);
    void scanWithBackend(std::shared_ptr<PassageScan> scan);
    void scanNextPart(std::shared_ptr<PassageScan> scan);
    void scanPartReviewed(std::shared_ptr<PassageScan> scan, ResearchOutcome<std::vector<ResearchEvidence>> reviewed);
    void completeScan(std::shared_ptr<PassageScan> scan);
    // Writes `changed` and makes it the scan's working dossier, then runs
    // `then`; a failed write ends the scan.
    void saveScanState(std::shared_ptr<PassageScan> scan, ResearchDossier changed, std::function<void()> then);
    void failScan(std::shared_ptr<PassageScan> scan, const std::exception_ptr& error);
    void endScan(const std::shared_ptr<PassageScan>& scan);

    std::unique_ptr<ResearchPartReviewer> m_reviewer;
};

} // namespace qm
