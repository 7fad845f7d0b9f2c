// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/repository/ResearchOriginalStore.h"

namespace qm {

class ResearchRepository;

// The attachment import's research calls, made on the research repository
// in its blocking forms (the import runs on the chat store's own queue).
class ResearchRepositoryOriginals final : public ResearchOriginalStore {
public:
    explicit ResearchRepositoryOriginals(ResearchRepository& repository) : m_repository(repository) {}

    std::optional<ResearchSource> sourceForOriginal(const QString& originalDigest, const QString& text) override;
    QString saveOriginal(const QString& originalPath, const QUuid& sourceID, const QString& expectedDigest) override;
    void saveSource(const ResearchSource& source) override;
    std::optional<QString> originalURL(const ResearchSource& source) override;

private:
    ResearchRepository& m_repository;
};

} // namespace qm
