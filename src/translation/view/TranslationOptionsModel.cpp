// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TranslationOptionsModel.h"

#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "translation/engine/ModelNames.h"
#include "translation/engine/TokenBudgets.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/jobs/TranslationJobRules.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

#include <QPointer>

namespace qm {

namespace {

using TranslationEngine::Style;

// Presents the translation settings and the job controller's model as properties, computing each
// answer when it is read instead of keeping a copy. Setters and presets only write to the
// settings; the settings watch then leads to emitSettings(), which makes the bound views read
// again. Changes in the job controller go through watchModel(), which rebuilds the engine menu and
// may turn extra reasoning off. The last model seen is the one piece of translation state held
// here, and it serves to detect a change of model.
const QString separator = QStringLiteral(" \u00B7 ");

// The whole chosen sentence is the key for localized(), so rewording a literal also changes the
// key. The literals hold characters beyond ASCII, hence the UTF-8 conversion.
QString onOff(bool on, const char* whenOn, const char* whenOff)
{
    return localized(QString::fromUtf8(on ? whenOn : whenOff));
}

} // namespace

TranslationOptionsModel::TranslationOptionsModel(TranslationJobController& jobs, UserDefaults& defaults,
                                                 QObject* parent)
    : QObject(parent), m_jobs(jobs), m_defaults(defaults)
{
    // Must exist before watchModel() runs at the end of this constructor, as that fills it.
    m_engineChoices = new EngineChoicesModel(this);
    // Each setting read by a getter of this class has to be in this list; without its key, a
    // change made elsewhere would not reach the views.
    const QStringList keys{SettingsKeys::translateThinking.name(),      SettingsKeys::translateStyleRaw.name(),
                           SettingsKeys::bookContextChain.name(),       SettingsKeys::preserveOriginalFormat.name(),
                           SettingsKeys::preserveCodeSwitching.name(), SettingsKeys::developerMode.name(),
                           SettingsKeys::showModelNames.name()};
    connect(new SettingsWatch(m_defaults, keys, this), &SettingsWatch::changed, this,
            &TranslationOptionsModel::emitSettings);
    connect(&m_jobs, &TranslationJobControl::changed, this, &TranslationOptionsModel::watchModel);
    InterfaceLanguage::followChanges(this, &TranslationOptionsModel::textsChanged);
    // Starting from the present model lets the first watchModel() see no change, so the stored
    // reasoning choice survives a restart.
    if (m_jobs.server())
        m_lastModel = m_jobs.server()->model;
    watchModel();
}

// The texts are built from the settings, so both signals go out. Properties that depend on the
// settings and the model alike, such as reasoningEffective, rely on textsChanged, which
// watchModel() sends too.
void TranslationOptionsModel::emitSettings()
{
    emit settingsChanged();
    emit textsChanged();
}

// Turns extra reasoning off when the chosen model changes to a Qwen3 one: it
// reasons at length, which translation does not need.
void TranslationOptionsModel::watchModel()
{
    const std::optional<QString> model =
        m_jobs.server() ? std::optional<QString>(m_jobs.server()->model) : std::nullopt;
    // Both the old and the new model must be known. Going from "qwen3-4b" to "qwen3-8b" counts as
    // a change and turns reasoning off; the same model reported again does not, so the user can
    // turn it back on. A first model appearing where there was none leaves the setting alone.
    if (m_lastModel && model && *m_lastModel != *model && model->toLower().contains(u"qwen3"_qs))
        setThinkingEnabled(false);
    m_lastModel = model;
    QList<EngineChoicesModel::Choice> choices;
    const auto& sizes = m_jobs.published().modelSizes;
    for (const QString& id : m_jobs.availableModels()) {
        QString title = TranslationEngine::modelTierLabel(id);
        // A model without a known size shows its label alone, with no trailing separator.
        if (sizes.contains(id))
            title += separator + localizedDataSize(sizes.value(id));
        // Without a back end no entry is marked as chosen.
        choices.append({id, title, model && *model == id});
    }
    m_engineChoices->setChoices(choices);
    emit jobsChanged();
    emit textsChanged();
}

// Warming up waits in the callback until the list has been refreshed. The callback guards the
// controller, not this object, because it uses nothing else.
void TranslationOptionsModel::refreshAndWarm()
{
    m_jobs.refreshAvailableModels([jobs = QPointer<TranslationJobController>(&m_jobs)] {
        if (jobs)
            jobs->prewarm(1);
    });
}

std::optional<TranslationPreset> TranslationOptionsModel::currentPreset() const
{
    // The qualifier is needed: inside the class the plain name finds this member function instead
    // of the free one.
    return qm::currentPreset({thinkingEnabled(), style(), bookContext()});
}

// An empty string tells the view that the three settings match no preset.
QString TranslationOptionsModel::currentPresetRaw() const
{
    const std::optional<TranslationPreset> preset = currentPreset();
    return preset ? rawValue(*preset) : QString();
}

QString TranslationOptionsModel::presetTitleText() const
{
    return localized(presetTitle(currentPreset()));
}

QString TranslationOptionsModel::presetDescriptionText() const
{
    return localized(presetDescription(currentPreset()));
}

void TranslationOptionsModel::applyPreset(const QString& raw)
{
    QM_EXPECT_MAIN_THREAD();
    // An unknown name leaves the settings as they were.
    const std::optional<TranslationPreset> preset = translationPresetFromRawValue(raw);
    if (!preset)
        return;
    const PresetSettings values = presetSettings(*preset);
    // These are the same three values that currentPreset() compares. They are stored one by one,
    // so between two writes the mix may match another preset or none. The document options are not
    // part of a preset and stay untouched.
    SettingsKeys::translateThinking.write(m_defaults, values.thinking);
    SettingsKeys::translateStyleRaw.write(m_defaults, TranslationEngine::rawValue(values.style));
    SettingsKeys::bookContextChain.write(m_defaults, values.bookContext);
}

bool TranslationOptionsModel::thinkingEnabled() const
{
    return SettingsKeys::translateThinking.read(m_defaults);
}

// Sends no signal itself; the settings watch reports the write. The other setters here work the
// same way.
void TranslationOptionsModel::setThinkingEnabled(bool value)
{
    QM_EXPECT_MAIN_THREAD();
    SettingsKeys::translateThinking.write(m_defaults, value);
}

Style TranslationOptionsModel::style() const
{
    // A stored value that is no style reads as the default.
    return TranslationEngine::styleFromRawValue(SettingsKeys::translateStyleRaw.read(m_defaults)).value_or(Style::natural);
}

// Goes through style(), so an unknown stored value comes out as the default's name and not as the
// raw text.
QString TranslationOptionsModel::styleRaw() const
{
    return TranslationEngine::rawValue(style());
}

void TranslationOptionsModel::setStyleRaw(const QString& raw)
{
    QM_EXPECT_MAIN_THREAD();
    // Unknown names are dropped here, so this setter cannot store a value that style() would have
    // to replace.
    if (TranslationEngine::styleFromRawValue(raw))
        SettingsKeys::translateStyleRaw.write(m_defaults, raw);
}

QString TranslationOptionsModel::styleDescriptionText() const
{
    return localized(styleDescription(style()));
}

bool TranslationOptionsModel::bookContext() const
{
    return SettingsKeys::bookContextChain.read(m_defaults);
}

void TranslationOptionsModel::setBookContext(bool value)
{
    QM_EXPECT_MAIN_THREAD();
    SettingsKeys::bookContextChain.write(m_defaults, value);
}

bool TranslationOptionsModel::preserveOriginalFormat() const
{
    return SettingsKeys::preserveOriginalFormat.read(m_defaults);
}

void TranslationOptionsModel::setPreserveOriginalFormat(bool value)
{
    QM_EXPECT_MAIN_THREAD();
    SettingsKeys::preserveOriginalFormat.write(m_defaults, value);
}

bool TranslationOptionsModel::preserveCodeSwitching() const
{
    return SettingsKeys::preserveCodeSwitching.read(m_defaults);
}

void TranslationOptionsModel::setPreserveCodeSwitching(bool value)
{
    QM_EXPECT_MAIN_THREAD();
    SettingsKeys::preserveCodeSwitching.write(m_defaults, value);
}

QString TranslationOptionsModel::formatStateLine() const
{
    return onOff(preserveOriginalFormat(),
                 "on · EPUB structure kept; supported rich formats rebuilt; sheets/slides export TXT",
                 "off · writes plain .txt next to the source");
}

QString TranslationOptionsModel::glossaryStateLine() const
{
    return onOff(bookContext(), "on · keeps names/terms consistent across a whole book (1 extra call/chunk)",
                 "off · faster, each chunk independent");
}

QString TranslationOptionsModel::codeSwitchStateLine() const
{
    return onOff(preserveCodeSwitching(), "on · protects Latin-script jargon in non-Latin source text", "off");
}

// A mix that matches no preset keeps the card visible, since the preset choice alone could not
// show what is set.
bool TranslationOptionsModel::showQualityCard() const
{
    return !currentPreset() || SettingsKeys::developerMode.read(m_defaults);
}

bool TranslationOptionsModel::showEngineRow() const
{
    return SettingsKeys::developerMode.read(m_defaults) && SettingsKeys::showModelNames.read(m_defaults);
}

bool TranslationOptionsModel::modelReady() const
{
    return m_jobs.isModelOnDisk();
}

bool TranslationOptionsModel::reasoningSupported() const
{
    return m_jobs.server() && TranslationEngine::isThinkingModel(*m_jobs.server());
}

bool TranslationOptionsModel::pastedTextOnly() const
{
    return m_jobs.server() && m_jobs.server()->model.toLower().contains(u"qwen3"_qs);
}

// What reasoning amounts to with the present model, which can differ from the stored switch that
// thinkingEnabled() returns.
bool TranslationOptionsModel::reasoningEffective() const
{
    return effectiveThinking(thinkingEnabled(), m_jobs.server(), false);
}

QString TranslationOptionsModel::reasoningState() const
{
    // Support is tested first, so a model without the mode reads as not available and not as
    // switched off. With a supported "qwen3" model and reasoning in effect, both tests pass and
    // the text says pasted text only.
    if (!reasoningSupported())
        return localized(u"not available"_qs);
    if (!reasoningEffective())
        return localized(u"off · fast and reliable"_qs);
    return localized(pastedTextOnly() ? u"on for pasted text only"_qs : u"on · slower, higher quality"_qs);
}

QString TranslationOptionsModel::reasoningExplanation() const
{
    if (!reasoningSupported())
        return localized(
            u"The current translation model has no extra-reasoning mode — text is translated straight away."_qs);
    if (!reasoningEffective())
        return localized(u"Answers immediately — the recommended mode for translation."_qs);
    return localized(pastedTextOnly()
                         ? u"Pasted text gets extra reasoning. Files, folders and books always translate straight away."_qs
                         : u"Takes more time to think before answering — slower, often better."_qs);
}

// Describes what the control does, so unlike the state line it does not depend on whether
// reasoning is on.
QString TranslationOptionsModel::reasoningToolTip() const
{
    if (!reasoningSupported())
        return localized(u"Not available with the current translation model"_qs);
    return localized(pastedTextOnly()
                         ? u"Extra reasoning for pasted text only — files, folders and books always translate straight away"_qs
                         : u"Extra reasoning (slower, higher quality)"_qs);
}

QString TranslationOptionsModel::reasoningAccessibleValue() const
{
    if (!reasoningSupported())
        return localized(u"Not available"_qs);
    return localized(reasoningEffective() ? u"On"_qs : u"Off"_qs);
}

QString TranslationOptionsModel::engineMenuLabel() const
{
    return m_jobs.server() ? TranslationEngine::modelTierLabel(m_jobs.server()->model) : u"auto"_qs;
}

void TranslationOptionsModel::selectTranslationModel(const QString& id)
{
    QM_EXPECT_MAIN_THREAD();
    // watchModel() reacts only to a different model. Picking the "qwen3" entry that is already in
    // use is no change there, yet it turns reasoning off here.
    if (id.toLower().contains(u"qwen3"_qs))
        setThinkingEnabled(false);
    // The choice is made before the refresh, so the warm-up that follows applies to the new model.
    m_jobs.useBuiltInModel(id);
    refreshAndWarm();
}

} // namespace qm
