// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/repository/ResearchRepositoryOriginals.h"

#include "research/repository/ResearchRepository.h"

namespace qm {

// Passes the attachment import's calls to the research repository with the same arguments and
// hands back its results unchanged. Nothing is caught or cached, so the repository's exceptions
// reach the caller. The repository is held by reference and must outlive this object.
std::optional<ResearchSource> ResearchRepositoryOriginals::sourceForOriginal(const QString& originalDigest,
                                                                            const QString& text)
{
    return m_repository.sourceForOriginal(originalDigest, text);
}

QString ResearchRepositoryOriginals::saveOriginal(const QString& originalPath, const QUuid& sourceID,
                                                  const QString& expectedDigest)
{
    return m_repository.saveOriginal(originalPath, sourceID, expectedDigest);
}

void ResearchRepositoryOriginals::saveSource(const ResearchSource& source)
{
    m_repository.saveSource(source);
}

std::optional<QString> ResearchRepositoryOriginals::originalURL(const ResearchSource& source)
{
    return m_repository.originalURL(source);
}

} // namespace qm
