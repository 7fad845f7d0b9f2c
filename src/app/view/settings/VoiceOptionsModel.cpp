// SPDX-License-Identifier: GPL-3.0-or-later
#include "VoiceOptionsModel.h"

#include "core/Localization.h"
#include "core/roles/VoiceControl.h"
#include "core/settings/AppSettings.h"
#include "speech/voice/QwenSpeakerName.h"
#include "ui/InterfaceLanguage.h"

#include <array>

namespace qm {

namespace {

// Turns the stored voice settings into the rows, indexes and texts that QML shows, and writes the
// user's picks back. The getters read the settings afresh and this class caches no value, so a
// pick goes through a chooser into AppSettings, and the relayed `changed` makes QML read the
// properties again. The engine text decides which group of rows is visible. Without settings the
// getters fall back to fixed values and the choosers do nothing. Pickers work by position, so each
// option list and its index getter and chooser must keep the same order.
const QString neuralVoice = QStringLiteral("supertonic");
const QString studioVoice = QStringLiteral("qwen3tts");
const QString automaticLanguage = QStringLiteral("auto");

// The quality segments' denoising steps, in picker order.
constexpr std::array<qint64, 4> qualitySteps{4, 8, 16, 24};

} // namespace

VoiceOptionsModel::VoiceOptionsModel(const ModelsPaneContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    // Every setting change redraws: the rows depend on several of them.
    if (m_context.settings != nullptr)
        connect(m_context.settings, &AppSettings::objectWillChange, this, &VoiceOptionsModel::changed);
    // Option and value texts are localized at the moment they are read, so a language switch has
    // to emit `changed` too; otherwise QML would keep the words of the previous language.
    InterfaceLanguage::followChanges(this, &VoiceOptionsModel::changed);
}

QString VoiceOptionsModel::voiceQualityLabel(qint64 steps)
{
    // The bounds are ranges, so a stored count that is no picker step still gets a word: 12 reads
    // "Balanced" although qualityIndex() finds no segment for it. The four steps 4, 8, 16 and 24
    // fall into one range each.
    if (steps <= 7)
        return QStringLiteral("Fast");
    if (steps <= 15)
        return QStringLiteral("Balanced");
    if (steps <= 23)
        return QStringLiteral("High");
    return QStringLiteral("Maximum");
}

const QStringList& VoiceOptionsModel::pickerLanguages()
{
    // The order is a contract: languageOptions(), languageIndex() and chooseLanguage() all map a
    // code to its place plus one. The list is built once and lives until exit, which is why a
    // reference to it can be returned.
    static const QStringList codes = QStringLiteral(
                                         "en ru es de fr it pt nl pl uk tr ko ja ar bg cs da el et fi hi hr hu id lt lv "
                                         "ro sk sl sv vi")
                                         .split(QLatin1Char(' '));
    return codes;
}

QString VoiceOptionsModel::engine() const
{
    return m_context.settings != nullptr ? m_context.settings->ttsEngineRaw() : QString();
}

bool VoiceOptionsModel::showsNeuralVoiceRows() const
{
    return engine() == neuralVoice;
}

bool VoiceOptionsModel::showsDeveloperRows() const
{
    // The order of the operands matters: without settings engine() is an empty text, the first
    // test fails and the pointer is never dereferenced. showsMyVoice() relies on its engine test
    // in the same way.
    return showsNeuralVoiceRows() && m_context.settings->developerMode();
}

bool VoiceOptionsModel::showsMyVoice() const
{
    // Only with the user's consent and a recorded reference to clone.
    return engine() == studioVoice && m_context.settings->qwenVoiceCloneConsent() && m_context.voice != nullptr &&
           m_context.voice->hasUsableVoiceReference(true);
}

bool VoiceOptionsModel::showsPremiumVoice() const
{
    // With the studio engine exactly one of the two voice rows shows, so losing the consent or the
    // recording brings the preset speakers back.
    return engine() == studioVoice && !showsMyVoice();
}

QStringList VoiceOptionsModel::genderOptions() const
{
    return {localized("Female"), localized("Male")};
}

int VoiceOptionsModel::genderIndex() const
{
    const QString gender = m_context.settings != nullptr ? m_context.settings->supertonicGender() : QString();
    if (gender == u"F")
        return 0;
    return gender == u"M" ? 1 : -1;
}

QString VoiceOptionsModel::genderValue() const
{
    // Differs from genderIndex() for a stored text that is neither "F" nor "M": the index is -1,
    // so no segment is selected, yet the text reads "Female".
    return genderIndex() == 1 ? localized("Male") : localized("Female");
}

int VoiceOptionsModel::variant() const
{
    return m_context.settings != nullptr ? int(m_context.settings->supertonicVoiceIndex()) : 1;
}

double VoiceOptionsModel::speed() const
{
    return m_context.settings != nullptr ? m_context.settings->supertonicSpeed() : 1.05;
}

QString VoiceOptionsModel::speedText() const
{
    // asprintf formats in the C locale, so the decimal separator is a point in every interface
    // language: 1.05 becomes "1.05×".
    return QString::asprintf("%.2f", speed()) + QStringLiteral("×");
}

QStringList VoiceOptionsModel::languageOptions() const
{
    QStringList options{localized("Auto")};
    for (const QString& code : pickerLanguages())
        options.append(code.toUpper());
    return options;
}

int VoiceOptionsModel::languageIndex() const
{
    const QString language = m_context.settings != nullptr ? m_context.settings->supertonicLang() : automaticLanguage;
    if (language == automaticLanguage)
        return 0;
    const qsizetype place = pickerLanguages().indexOf(language);
    // Place 0 is taken by "Auto", so "en" gives 1 and "ru" gives 2. The test for a negative place
    // is needed because -1 + 1 would be 0 and show an unknown code as "Auto".
    return place < 0 ? -1 : int(place) + 1;
}

QString VoiceOptionsModel::languageValue() const
{
    const QString language = m_context.settings != nullptr ? m_context.settings->supertonicLang() : automaticLanguage;
    // A code the picker lacks is still shown in upper case here, while languageIndex() reports -1
    // for it.
    return language == automaticLanguage ? localized("Auto") : language.toUpper();
}

QStringList VoiceOptionsModel::qualityOptions() const
{
    QStringList options;
    for (qint64 steps : qualitySteps)
        options.append(localized(voiceQualityLabel(steps)));
    return options;
}

int VoiceOptionsModel::qualityIndex() const
{
    const qint64 steps = m_context.settings != nullptr ? m_context.settings->supertonicSteps() : 8;
    for (std::size_t i = 0; i < qualitySteps.size(); ++i) {
        // Only an exact match selects a segment: 16 gives index 2, 20 gives -1.
        if (qualitySteps[i] == steps)
            return int(i);
    }
    return -1;
}

QString VoiceOptionsModel::qualityValue() const
{
    return localized(voiceQualityLabel(m_context.settings != nullptr ? m_context.settings->supertonicSteps() : 8));
}

QString VoiceOptionsModel::premiumSubtitle() const
{
    if (m_context.settings != nullptr && m_context.settings->showModelNames())
        return localized("Preset Qwen voices run through the explicitly installed local Beta pack.");
    return localized("Preset studio voices run through the explicitly installed local Beta pack.");
}

QStringList VoiceOptionsModel::speakers() const
{
    return qwenSpeakerNames();
}

int VoiceOptionsModel::speakerIndex() const
{
    // Looks up the canonical name, not the stored text, so a differently spelled setting still
    // finds its row; -1 when the name is not in the list.
    return int(qwenSpeakerNames().indexOf(speakerValue()));
}

QString VoiceOptionsModel::speakerValue() const
{
    // A stored name in other letter case or with spaces around still selects its speaker.
    return canonicalQwenSpeakerName(m_context.settings != nullptr
                                        ? std::optional(m_context.settings->qwenTTSVoiceRaw())
                                        : std::nullopt);
}

void VoiceOptionsModel::chooseGender(int index)
{
    if (m_context.settings != nullptr && (index == 0 || index == 1))
        m_context.settings->setSupertonicGender(index == 0 ? QStringLiteral("F") : QStringLiteral("M"));
}

void VoiceOptionsModel::chooseVariant(int variant)
{
    if (m_context.settings != nullptr && variant >= 1 && variant <= 5)
        m_context.settings->setSupertonicVoiceIndex(variant);
}

void VoiceOptionsModel::chooseSpeed(double speed)
{
    // A speed out of range is clamped, not dropped as a bad index is in the other choosers: 2.0 is
    // stored as 1.4.
    if (m_context.settings != nullptr)
        m_context.settings->setSupertonicSpeed(qBound(minimumSpeed, speed, maximumSpeed));
}

void VoiceOptionsModel::chooseLanguage(int index)
{
    // An index equal to the list size is valid, since the picker has one more entry than the list.
    // With 31 codes, index 31 reads at(30), "vi".
    if (m_context.settings == nullptr || index < 0 || index > pickerLanguages().size())
        return;
    m_context.settings->setSupertonicLang(index == 0 ? automaticLanguage : pickerLanguages().at(index - 1));
}

void VoiceOptionsModel::chooseQuality(int index)
{
    // The size is cast to int so that the comparison stays signed; the index is converted back
    // only after it is known not to be negative.
    if (m_context.settings != nullptr && index >= 0 && index < int(qualitySteps.size()))
        m_context.settings->setSupertonicSteps(qualitySteps[std::size_t(index)]);
}

void VoiceOptionsModel::chooseSpeaker(int index)
{
    if (m_context.settings != nullptr && index >= 0 && index < qwenSpeakerNames().size())
        m_context.settings->setQwenTTSVoiceRaw(canonicalQwenSpeakerName(qwenSpeakerNames().at(index)));
}

} // namespace qm
