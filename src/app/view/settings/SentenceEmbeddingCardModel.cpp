// SPDX-License-Identifier: GPL-3.0-or-later
#include "SentenceEmbeddingCardModel.h"

#include "PaneWork.h"
#include "base/ThreadContract.h"
#include "core/LocalizedDataSize.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

SentenceEmbeddingCardModel::SentenceEmbeddingCardModel(WorkPool& work, SentenceEmbeddingSetup* setup, QObject* parent)
    : QObject(parent), m_work(work), m_setup(setup)
{
    QM_EXPECT_MAIN_THREAD();
    InterfaceLanguage::followChanges(this, &SentenceEmbeddingCardModel::changed);
}

QString SentenceEmbeddingCardModel::descriptionText() const
{
    QM_EXPECT_MAIN_THREAD();
    if (m_pack.multilingual)
        return localized(u"Lets library search find transcripts in English, Russian, Spanish and some fifty other "
                         u"languages by what they mean, not only by their words. The model downloads once and runs "
                         u"on this computer."_qs);
    return localized(
        u"Lets library search find English transcripts by what they mean, not only by their words. The model "
        u"downloads once and runs on this computer; other languages are searched by words."_qs);
}

QString SentenceEmbeddingCardModel::statusText() const
{
    QM_EXPECT_MAIN_THREAD();
    if (!available() || !m_read)
        return {};
    if (m_installing)
        return localized(u"Installing search by meaning…"_qs);
    if (m_pack.installed)
        return localized(u"Installed · library search ranks by meaning"_qs);
    if (!m_pack.released)
        return localized(u"This build has no pinned files for this model."_qs);
    // The multilingual model is many times the English one's size: the card
    // says why the download is that large.
    if (m_pack.multilingual)
        return formatPlaceholders(
            localized(u"Not installed · %@ download: the multilingual model, which Russian and Spanish need"_qs),
            {localizedDataSize(m_pack.downloadBytes)});
    return formatPlaceholders(localized(u"Not installed · %@ download"_qs), {localizedDataSize(m_pack.downloadBytes)});
}

QString SentenceEmbeddingCardModel::installText() const
{
    QM_EXPECT_MAIN_THREAD();
    return localized(u"Install"_qs);
}

void SentenceEmbeddingCardModel::refreshReadiness()
{
    QM_EXPECT_MAIN_THREAD();
    if (!available())
        return;
    SentenceEmbeddingSetup* setup = m_setup;
    runPaneWork(
        m_work, this, [setup] { return setup->pack(); },
        [this](const SentenceEmbeddingSetup::Pack& pack) {
            m_pack = pack;
            m_read = true;
            emit changed();
        });
}

void SentenceEmbeddingCardModel::install()
{
    QM_EXPECT_MAIN_THREAD();
    if (!canInstall())
        return;
    m_installing = true;
    m_error.clear();
    emit changed();
    SentenceEmbeddingSetup* setup = m_setup;
    runPaneWork(
        m_work, this,
        [setup] {
            QString failure = setup->install();
            return std::pair(std::move(failure), setup->pack());
        },
        [this](const std::pair<QString, SentenceEmbeddingSetup::Pack>& outcome) {
            m_installing = false;
            m_error = outcome.first;
            m_pack = outcome.second;
            emit changed();
        });
}

} // namespace qm
