// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/store/ResearchStorePart.h"

namespace qm {

// Adding sources to the selected collection and passages selected by hand,
// and the verified saved original of a source. Owned by the store; main
// thread.
class ResearchPassageCollector : public ResearchStorePart {
public:
    explicit ResearchPassageCollector(ResearchStore& store);
    ~ResearchPassageCollector() override;

    static constexpr auto rangeMessage = "The selected range could not be saved. Select readable source text.";
    static constexpr auto duplicatePassageMessage =
        "This passage is already saved. Edit its note in the collected passages.";
    static constexpr auto manualReason = "Selected by the researcher.";
    static constexpr auto manualTag = "Manual selection";
    static constexpr qsizetype manualContextCharacters = 500;
    void addSourcesToDossier(const std::vector<QUuid>& sourceIDs, std::function<void(bool)> done = {});
    void saveManualPassage(const QUuid& sourceID, qint64 start, qint64 end, const QString& note,
                           std::function<void(bool)> done = {});
    static ResearchEvidence manualPassage(const ResearchSource& source, qint64 start, qint64 end, const QString& note);
    // The verified saved original of a source, or none.
    void savedOriginalURL(const QUuid& sourceID, std::function<void(std::optional<QString>)> done);
};

} // namespace qm
