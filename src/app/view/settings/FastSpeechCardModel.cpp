// SPDX-License-Identifier: GPL-3.0-or-later
#include "FastSpeechCardModel.h"

#include "PaneWork.h"
#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"
#include "core/settings/AppSettings.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

FastSpeechCardModel::FastSpeechCardModel(WorkPool& work, FastSpeechSetup* setup, AppSettings* settings,
                                         QObject* parent)
    : ModelPackCardModel(parent), m_work(work), m_setup(setup), m_settings(settings)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_settings)
        connect(m_settings, &AppSettings::fastSpeechEngineChanged, this, &FastSpeechCardModel::changed);
    InterfaceLanguage::followChanges(this, &FastSpeechCardModel::changed);
}

QString FastSpeechCardModel::descriptionText() const
{
    QM_EXPECT_MAIN_THREAD();
    if (m_pack.released && !m_pack.multilingual)
        return localized(u"Quick recognition of dictation and live audio in English, on this computer."_qs);
    return localized(
        u"Quick recognition of dictation and live audio in 25 European languages, English, Russian and Spanish "
        u"among them, on this computer."_qs);
}

bool FastSpeechCardModel::ready() const
{
    QM_EXPECT_MAIN_THREAD();
    return available() && m_loaded && m_settings->fastSpeechEngine();
}

QString FastSpeechCardModel::statusText() const
{
    QM_EXPECT_MAIN_THREAD();
    if (!available())
        return {};
    if (m_preparing)
        return localized(u"Preparing the fast speech engine…"_qs);
    if (!m_pack.released)
        return localized(u"This build has no pinned files for this model."_qs);
    if (ready())
        return localized(u"Ready · used for dictation and live audio"_qs);
    if (m_pack.installed)
        return localized(m_settings->fastSpeechEngine() ? u"Installed · loads when it is first used"_qs
                                                        : u"Installed · off"_qs);
    return formatPlaceholders(localized(u"Not installed · %@ download"_qs), {localizedDataSize(m_pack.downloadBytes)});
}

QString FastSpeechCardModel::prepareText() const
{
    QM_EXPECT_MAIN_THREAD();
    return localized(m_pack.installed ? u"Turn on"_qs : u"Install"_qs);
}

void FastSpeechCardModel::apply(const Reading& reading)
{
    m_pack = reading.pack;
    m_loaded = reading.loaded;
    emit changed();
}

void FastSpeechCardModel::refreshReadiness()
{
    QM_EXPECT_MAIN_THREAD();
    if (!available())
        return;
    FastSpeechSetup* setup = m_setup;
    runPaneWork(
        m_work, this, [setup] { return Reading{setup->pack(), setup->isReady()}; },
        [this](const Reading& reading) { apply(reading); });
}

void FastSpeechCardModel::prepare()
{
    QM_EXPECT_MAIN_THREAD();
    if (!canPrepare())
        return;
    m_preparing = true;
    m_error.clear();
    emit changed();
    FastSpeechSetup* setup = m_setup;
    runPaneWork(
        m_work, this,
        [setup] {
            const QString failure = setup->prepare();
            return std::pair(failure, Reading{setup->pack(), setup->isReady()});
        },
        [this](const std::pair<QString, Reading>& outcome) {
            m_preparing = false;
            m_error = outcome.first;
            m_pack = outcome.second.pack;
            m_loaded = outcome.second.loaded;
            // A pack the user installed and loaded is the one they want used.
            if (m_error.isEmpty() && m_loaded)
                m_settings->setFastSpeechEngine(true);
            emit changed();
        });
}

} // namespace qm
