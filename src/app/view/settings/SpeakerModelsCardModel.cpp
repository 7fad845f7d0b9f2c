// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeakerModelsCardModel.h"

#include "PaneWork.h"
#include "SpeakerModelsSetup.h"
#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

SpeakerModelsCardModel::SpeakerModelsCardModel(const ModelsPaneContext& context, QObject* parent)
    : ModelPackCardModel(parent), m_context(context)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_context.speakerModels)
        m_context.speakerModels->observe(this, [this] {
            // A preparation that ended well has installed the pack.
            if (m_context.speakerModels->state().ready)
                m_installed = true;
            emit changed();
        });
    InterfaceLanguage::followChanges(this, &SpeakerModelsCardModel::changed);
}

QString SpeakerModelsCardModel::sizeText() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_downloadBytes > 0 ? localizedDataSize(m_downloadBytes) : QString();
}

bool SpeakerModelsCardModel::ready() const
{
    QM_EXPECT_MAIN_THREAD();
    return available() && m_context.speakerModels->state().ready;
}

bool SpeakerModelsCardModel::busy() const
{
    QM_EXPECT_MAIN_THREAD();
    return available() && (m_preparing || m_context.speakerModels->state().preparing);
}

QString SpeakerModelsCardModel::statusText() const
{
    QM_EXPECT_MAIN_THREAD();
    if (!available())
        return {};
    const SpeakerModelsSetup::State state = m_context.speakerModels->state();
    if (state.preparing && !state.note.isEmpty())
        return state.note;
    if (m_preparing)
        return localized(u"Preparing speaker models…"_qs);
    if (state.ready)
        return localized(u"Speaker detection ready."_qs);
    if (m_installed)
        return localized(u"Installed · loads when a transcription asks for speakers"_qs);
    if (m_downloadBytes <= 0)
        return localized(u"Not installed"_qs);
    return formatPlaceholders(localized(u"Not installed · %@ download"_qs), {sizeText()});
}

QString SpeakerModelsCardModel::prepareText() const
{
    QM_EXPECT_MAIN_THREAD();
    return localized(m_installed ? u"Load"_qs : u"Install"_qs);
}

QString SpeakerModelsCardModel::errorText() const
{
    QM_EXPECT_MAIN_THREAD();
    if (!available() || busy())
        return {};
    const SpeakerModelsSetup::State state = m_context.speakerModels->state();
    return userFacingErrorMessage(CausedFailure{state.error, state.errorCause}, state.error);
}

void SpeakerModelsCardModel::refreshReadiness()
{
    QM_EXPECT_MAIN_THREAD();
    if (!available())
        return;
    SpeakerModelsSetup* setup = m_context.speakerModels;
    runPaneWork(
        m_context.workPool(), this, [setup] { return setup->pack(); },
        [this](SpeakerModelsSetup::Pack pack) {
            m_installed = pack.installed;
            m_downloadBytes = pack.downloadBytes;
            emit changed();
        });
}

void SpeakerModelsCardModel::prepare()
{
    QM_EXPECT_MAIN_THREAD();
    if (!canPrepare())
        return;
    m_preparing = true;
    emit changed();
    SpeakerModelsSetup* setup = m_context.speakerModels;
    runPaneWork(
        m_context.workPool(), this,
        [setup] {
            setup->prepare();
            return setup->pack();
        },
        [this](SpeakerModelsSetup::Pack pack) {
            m_preparing = false;
            m_installed = pack.installed || m_context.speakerModels->state().ready;
            m_downloadBytes = pack.downloadBytes;
            emit changed();
        });
}

} // namespace qm
