// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveSentenceEmbeddingSetup.h"

#include "core/Localization.h"
#include "library/SentenceEmbeddingPacks.h"
#include "models/ArtifactIntegrity.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDownloader.h"

namespace qm {

SentenceEmbeddingSetup::Pack LiveSentenceEmbeddingSetup::pack()
{
    const SentenceEmbeddingPacks::State state = m_packs.state();
    return {state.released, state.installed, state.downloadBytes, state.multilingual};
}

QString LiveSentenceEmbeddingSetup::install()
{
    try {
        m_packs.install();
        return {};
    } catch (const RegionalModelCatalog::CatalogError& error) {
        return error.localizedDescription();
    } catch (const RegionalModelDownloader::DownloadError& error) {
        return error.localizedDescription();
    } catch (const ArtifactIntegrity::VerificationError& error) {
        return error.localizedDescription();
    } catch (const std::exception&) {
        return localizedFromDefaults(u"Search by meaning could not be installed."_qs);
    }
}

} // namespace qm
