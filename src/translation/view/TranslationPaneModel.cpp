// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TranslationPaneModel.h"

#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/settings/SettingsKeys.h"
#include "llm/BuiltinModel.h"
#include "platform/UserDefaults.h"
#include "translation/engine/Transliteration.h"
#include "translation/jobs/TranslationJobController.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

namespace qm {

namespace {

// Backs a settings pane whose switches and model list are read from the stored settings and the
// job controller on each access, while the transliteration text and direction live in the object
// itself. Writes go straight to the settings or the controller, and their change notices come back
// as settingsChanged or jobsChanged, which make the views read again. The transliteration tool
// works apart from that, on one text that is both its input and its result.
const QString builtInRaw = QStringLiteral("builtin");
const QString systemRaw = QStringLiteral("apple");

void copyToClipboard(const QString& text)
{
    // Without a clipboard the text is dropped silently.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QString modelTitle(const QString& id)
{
    if (const std::optional<BuiltinModel> model = BuiltinModels::fromRawValue(id))
        return BuiltinModels::displayName(*model);
    return id;
}

} // namespace

TranslationPaneModel::TranslationPaneModel(TranslationJobController& jobs, UserDefaults& defaults, CopyText copyText,
                                           QObject* parent)
    : QObject(parent), m_jobs(jobs), m_defaults(defaults),
      m_copyText(copyText ? std::move(copyText) : CopyText(&copyToClipboard))
{
    const QStringList keys{SettingsKeys::developerMode.name(),         SettingsKeys::showModelNames.name(),
                           SettingsKeys::dictationTranslateEngineRaw.name(), SettingsKeys::preserveCodeSwitching.name(),
                           SettingsKeys::preserveOriginalFormat.name(), SettingsKeys::bookContextChain.name()};
    connect(new SettingsWatch(m_defaults, keys, this), &SettingsWatch::changed, this, [this] {
        // Both signals are needed: showCompatibleModels depends on the developer mode and model
        // name settings, but its property is announced through jobsChanged.
        emit settingsChanged();
        emit jobsChanged();
    });
    connect(&m_jobs, &TranslationJobControl::changed, this, &TranslationPaneModel::jobsChanged);
    // The size lines of the model rows are localized, so a change of language has to make the list
    // be read again.
    InterfaceLanguage::followChanges(this, &TranslationPaneModel::jobsChanged);
}

bool TranslationPaneModel::showEngineSection() const
{
    return SettingsKeys::developerMode.read(m_defaults);
}

bool TranslationPaneModel::builtInEngineSelected() const
{
    return SettingsKeys::dictationTranslateEngineRaw.read(m_defaults) == builtInRaw;
}

// The subtitle's platform requirement is left off: the row is never
// available here, and its tag says so.
QString TranslationPaneModel::systemEngineSubtitle() const
{
    return localized(QStringLiteral("On-device, hardware-accelerated \u00B7 ~50\u2013100 ms"));
}

QString TranslationPaneModel::builtInEngineSubtitle() const
{
    return localized(QStringLiteral("In-process local model \u00B7 better context for long literary text"));
}

bool TranslationPaneModel::preserveCodeSwitching() const
{
    return SettingsKeys::preserveCodeSwitching.read(m_defaults);
}

// Only stores the value; settingsChanged follows from the settings watch. TranslationOptionsModel
// uses this key too, as well as those of the next two switches, so a change made in either place
// shows in both.
void TranslationPaneModel::setPreserveCodeSwitching(bool on)
{
    SettingsKeys::preserveCodeSwitching.write(m_defaults, on);
}

bool TranslationPaneModel::preserveOriginalFormat() const
{
    return SettingsKeys::preserveOriginalFormat.read(m_defaults);
}

void TranslationPaneModel::setPreserveOriginalFormat(bool on)
{
    SettingsKeys::preserveOriginalFormat.write(m_defaults, on);
}

bool TranslationPaneModel::bookContext() const
{
    return SettingsKeys::bookContextChain.read(m_defaults);
}

void TranslationPaneModel::setBookContext(bool on)
{
    SettingsKeys::bookContextChain.write(m_defaults, on);
}

bool TranslationPaneModel::hasServer() const
{
    return m_jobs.server().has_value();
}

// The last test keeps an empty list from being shown.
bool TranslationPaneModel::showCompatibleModels() const
{
    return hasServer() && SettingsKeys::developerMode.read(m_defaults)
           && SettingsKeys::showModelNames.read(m_defaults) && !m_jobs.availableModels().isEmpty();
}

QVariantList TranslationPaneModel::compatibleModels() const
{
    const QMap<QString, qint64>& sizes = m_jobs.published().modelSizes;
    // Empty without a back end, in which case no row is marked as selected.
    const QString current = m_jobs.server() ? m_jobs.server()->model : QString();
    QVariantList rows;
    for (const QString& id : m_jobs.availableModels()) {
        QVariantMap row;
        row.insert(u"id"_qs, id);
        row.insert(u"title"_qs, modelTitle(id));
        row.insert(u"sizeLine"_qs, sizes.contains(id)
                                       ? localized(u"Pinned local snapshot · "_qs) + localizedDataSize(sizes.value(id))
                                       : QString());
        row.insert(u"selected"_qs, !current.isEmpty() && id == current);
        rows.append(row);
    }
    return rows;
}

void TranslationPaneModel::setTranslitInput(const QString& text)
{
    // Setting the same text again sends no signal, which also stops a two-way binding with a text
    // field from echoing.
    if (text == m_translitInput)
        return;
    m_translitInput = text;
    emit translitChanged();
}

void TranslationPaneModel::setTranslitToLatin(bool toLatin)
{
    if (toLatin == m_translitToLatin)
        return;
    m_translitToLatin = toLatin;
    emit translitChanged();
}

void TranslationPaneModel::appeared()
{
    refreshModels();
}

void TranslationPaneModel::chooseDictationEngine(const QString& engine)
{
    // The stored value comes from the constants and not from the argument, so no other text can
    // end up in this setting.
    if (engine == builtInRaw)
        SettingsKeys::dictationTranslateEngineRaw.write(m_defaults, builtInRaw);
    else if (engine == systemRaw && systemEngineAvailable())
        SettingsKeys::dictationTranslateEngineRaw.write(m_defaults, systemRaw);
}

// The refresh is queued, so a tap or the pane's first frame is never held up
// by the controller's look at this computer's memory.
void TranslationPaneModel::refreshModels()
{
    // The call runs once control is back in the event loop. With this object as its context, it is
    // discarded if the pane is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { m_jobs.refreshAvailableModels({}); }, Qt::QueuedConnection);
}

// The choice takes effect at once, while the list is refreshed later, so the queued refresh
// already finds the new model in use.
void TranslationPaneModel::chooseModel(const QString& id)
{
    m_jobs.useBuiltInModel(id);
    refreshModels();
}

void TranslationPaneModel::convertTransliteration()
{
    // The result replaces the input and the direction stays as it was, so a second call converts
    // the converted text again. Going back needs setTranslitToLatin() first. A text that the
    // conversion leaves unchanged sends no signal.
    setTranslitInput(m_translitToLatin ? transliterateCyrillicToLatin(m_translitInput)
                                       : transliterateLatinToCyrillic(m_translitInput));
}

void TranslationPaneModel::copyTransliteration()
{
    // Copies whatever the field holds now, converted or not.
    m_copyText(m_translitInput);
}

} // namespace qm
