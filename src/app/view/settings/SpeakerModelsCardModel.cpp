// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeakerModelsCardModel.h"

#include "PaneWork.h"
#include "SpeakerModelsSetup.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

SpeakerModelsCardModel::SpeakerModelsCardModel(const ModelsPaneContext& context, QObject* parent)
    : QObject(parent), m_context(context)
{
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
    return m_downloadBytes > 0 ? localizedDataSize(m_downloadBytes) : QString();
}

bool SpeakerModelsCardModel::ready() const
{
    return available() && m_context.speakerModels->state().ready;
}

bool SpeakerModelsCardModel::busy() const
{
    return available() && (m_preparing || m_context.speakerModels->state().preparing);
}

QString SpeakerModelsCardModel::statusText() const
{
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
    return localized(m_installed ? u"Load"_qs : u"Install"_qs);
}

QString SpeakerModelsCardModel::errorText() const
{
    if (!available() || busy())
        return {};
    return m_context.speakerModels->state().error;
}

void SpeakerModelsCardModel::refreshReadiness()
{
    if (!available())
        return;
    SpeakerModelsSetup* setup = m_context.speakerModels;
    runPaneWork(
        this, [setup] { return setup->pack(); },
        [this](SpeakerModelsSetup::Pack pack) {
            m_installed = pack.installed;
            m_downloadBytes = pack.downloadBytes;
            emit changed();
        });
}

void SpeakerModelsCardModel::prepare()
{
    if (!canPrepare())
        return;
    m_preparing = true;
    emit changed();
    SpeakerModelsSetup* setup = m_context.speakerModels;
    runPaneWork(
        this,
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
