// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SubtitleBatchTranslation.h"

#include <functional>
#include <optional>

namespace qm {

struct LanguageModelPack;

// Dubbing's translation: the subtitle batch translator with the built-in
// model chosen in the settings (read afresh on each call).
class BuiltInSubtitleBatchTranslation final : public SubtitleBatchTranslation {
public:
    using InstalledFile = std::function<std::optional<QString>(const LanguageModelPack&)>;

    // `installedFile` finds the verified file of a pack; empty: none is installed.
    explicit BuiltInSubtitleBatchTranslation(InstalledFile installedFile) : m_installedFile(std::move(installedFile)) {}

    bool isBuiltInModelInstalled() const override;
    Result translate(const QString& srt, const std::optional<QString>& sourceLanguage, const QString& targetLanguage,
                     const ProgressCallback& progress, const FallbackCallback& fallback, std::stop_token stop) override;

private:
    InstalledFile m_installedFile;
};

} // namespace qm
