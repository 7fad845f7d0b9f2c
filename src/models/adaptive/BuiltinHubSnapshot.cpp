// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/BuiltinHubSnapshot.h"

#include <array>
#include <initializer_list>

namespace qm {

namespace {

struct SnapshotRow {
    std::initializer_list<const char*> modelIDs;
    BuiltinHubSnapshot snapshot;
};

const std::array<SnapshotRow, 6>& snapshotRows()
{
    static const std::array<SnapshotRow, 6> rows{{
        {{"gemma4-e2b-4bit"},
         {QStringLiteral("mlx-community/gemma-4-e2b-it-4bit"),
          QStringLiteral("238767527555cb75a05732a84dff5d6ba0dd6809"), 3'583'088'661}},
        {{"gemma4-e4b-4bit", "gemma4-e4b", "qwen3-4b"},
         {QStringLiteral("mlx-community/gemma-4-e4b-it-4bit"),
          QStringLiteral("475b9088d29754a3379866cf5aeb6b41acd313c2"), 5'179'241'512}},
        {{"gemma4-12b-4bit", "qwen3.5-9b-mlx-4bit"},
         {QStringLiteral("mlx-community/gemma-4-12B-it-4bit"),
          QStringLiteral("73bcf09092aa277861d5a191b989b666f7f32e8f"), 6'773'372'848}},
        {{"qwen3.8-27b-4bit", "qwen3.8-27b-8bit", "qwen3.8-27b", "qwen3.6-27b"},
         {QStringLiteral("mlx-community/Qwen3.8-27B-4bit"),
          QStringLiteral("3e6447f082e89cc7f0bc6e5441afd38dfce760ff"), 16'081'490'933}},
        {{"translategemma-12b-it-4bit"},
         {QStringLiteral("mlx-community/translategemma-12b-it-4bit"),
          QStringLiteral("f3dcfd54df14672fbcf0731086fb47a797a943ae"), 6'657'736'765}},
        {{"translategemma-27b-it-4bit"},
         {QStringLiteral("mlx-community/translategemma-27b-it-4bit"),
          QStringLiteral("050947f9ea5a93df6cdbbc964e03c6e97894978c"), 15'232'995'723}},
    }};
    return rows;
}

} // namespace

std::optional<BuiltinHubSnapshot> builtinHubSnapshot(const QString& modelID)
{
    for (const SnapshotRow& row : snapshotRows()) {
        for (const char* id : row.modelIDs) {
            if (modelID == QLatin1String(id))
                return row.snapshot;
        }
    }
    return std::nullopt;
}

} // namespace qm
