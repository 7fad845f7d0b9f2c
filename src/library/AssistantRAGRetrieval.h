// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EnumRawValues.h"
#include "library/AssistantRAGRetrievedChunk.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

// The result of one retrieval: the kept matches in order, how they were ranked,
// how many characters of text they add and whether some candidate was left out.
struct AssistantRAGRetrieval {
    enum class Strategy { hybrid, sparseOnly };
    static constexpr std::array<const char*, 2> strategyRawValues = {"hybrid", "sparseOnly"};
    static QString rawValue(Strategy strategy) { return enumRawValue(strategy, strategyRawValues); }
    static std::optional<Strategy> strategyFromRawValue(QStringView text)
    {
        return enumFromRawValue<Strategy>(text, strategyRawValues);
    }

    QString query;
    std::vector<AssistantRAGRetrievedChunk> matches;
    Strategy strategy = Strategy::sparseOnly;
    std::int64_t contextCharacterCount = 0;
    bool wasTruncated = false;

    friend bool operator==(const AssistantRAGRetrieval&, const AssistantRAGRetrieval&) = default;
};

} // namespace qm
