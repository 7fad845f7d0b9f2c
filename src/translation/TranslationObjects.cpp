// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/TranslationObjects.h"

#include "translation/ClientTextTranslation.h"
#include "translation/dubbing/BuiltInSubtitleBatchTranslation.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/jobs/TranslationWorkPools.h"

namespace qm {

TranslationObjects::TranslationObjects(Dependencies dependencies)
    : m_pools(std::make_shared<TranslationWorkPools>())
{
    m_engine.emplace(std::move(dependencies.engine));
    m_client = TranslationClient::live();
    // Views on the main thread run their requests on the area's threads.
    m_client.workers = &m_pools->requests;
    m_currentClient.emplace(m_client);
    m_textTranslation = std::make_shared<ClientTextTranslation>(m_client);
    m_subtitleBatches = std::make_shared<BuiltInSubtitleBatchTranslation>(std::move(dependencies.installedFile));
    dependencies.jobs.pools = m_pools;
    m_jobs = std::make_shared<TranslationJobController>(std::move(dependencies.jobs));
}

TranslationObjects::~TranslationObjects() = default;

TranslationModule TranslationObjects::module()
{
    return {m_client, *m_jobs, nullptr};
}

} // namespace qm
