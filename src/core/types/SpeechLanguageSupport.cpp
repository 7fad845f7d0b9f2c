// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/SpeechLanguageSupport.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"
#include "core/types/LanguageNameInInterface.h"

#include <algorithm>

namespace qm {

namespace {

// Turns a snapshot of what the speech engines can do into the sentences shown beside language and
// speaker choices. A refusal first asks whether the choice is recognised, then narrows the reason
// down from nothing installed, to auto, to a named language, and to whether a download could help.
// The functions keep no state and read only the snapshot, so the same snapshot gives the same
// answer while the interface language stays the same. An unknown snapshot yields no refusal,
// notice or download line.
bool installs(const SpeechLanguageSupport& support, LanguageChoice choice)
{
    return std::find(support.installed.begin(), support.installed.end(), choice) != support.installed.end();
}

// "Auto" where no installed engine identifies the spoken language: the
// system recogniser would take every recording for its own language, so the
// choice is refused rather than pretending to detect.
QString automaticRefusal(const SpeechLanguageSupport& support, bool showModelNames)
{
    // Without an assumed language there is no name to put in the sentence, so it points to the
    // list instead.
    if (!support.automaticLanguage)
        return localized(u"Auto-detect cannot pick a language that this computer can transcribe. Choose a language from the list."_qs);
    const QString language = languageNameInInterface(*support.automaticLanguage);
    // With no model to download, the one way forward is the assumed language, which fills both
    // places in the sentence.
    if (support.downloadModelName.isEmpty()) {
        return formatPlaceholders(localized(u"Only “%@” can be transcribed on this computer: no speech engine that "
                                            u"identifies the language is available for this build. Choose “%@”."_qs),
                                  {language, language});
    }
    // With model names hidden the download is named as everywhere else, not
    // by the engine family behind it.
    const QString sentence = showModelNames
                                 ? u"Only “%@” can be transcribed until a Whisper model is installed: Auto-detect "
                                   u"needs one to identify the language. Download %@, or choose “%@”."_qs
                                 : u"Only “%@” can be transcribed until “%@” is installed: Auto-detect needs it to "
                                   u"identify the language. Download it, or choose “%@”."_qs;
    // The template is looked up before it is filled, since the translation key contains the
    // placeholders. Both templates take the language, the model and the language again, so a
    // change to one must keep that order.
    return formatPlaceholders(localized(sentence),
                              {language, support.downloadModelNameInSentence(showModelNames), language});
}

} // namespace

bool SpeechLanguageSupport::recognises(LanguageChoice choice) const
{
    // This comes first because the default snapshot has an empty list, which would otherwise
    // refuse every language before the engines have answered.
    if (!isKnown)
        return true;
    if (choice == LanguageChoice::auto_)
        return detectsLanguage && !installed.empty();
    return installs(*this, choice);
}

QString SpeechLanguageSupport::downloadModelShownName(bool showModelNames) const
{
    // A model without a description falls back to its catalog name even while names are hidden, so
    // the sentence does not lose its subject.
    if (showModelNames || downloadModelDescription.isEmpty())
        return downloadModelName;
    return localized(downloadModelDescription);
}

QString SpeechLanguageSupport::downloadModelNameInSentence(bool showModelNames) const
{
    QString name = downloadModelShownName(showModelNames);
    // Repeats the test that chose the name above, so a catalog name used as the fallback keeps its
    // capital.
    const bool description = !showModelNames && !downloadModelDescription.isEmpty();
    // The empty check protects the access to the first character, as a looked-up text may have
    // none.
    if (description && !name.isEmpty() && interfaceLanguageCode() != u"en")
        name[0] = name.at(0).toLower();
    return name;
}

std::optional<QString> languageRefusal(const SpeechLanguageSupport& support, LanguageChoice choice, bool showModelNames)
{
    // An unknown snapshot also leaves here, so the branches below can rely on the engines having
    // been asked.
    if (support.recognises(choice))
        return std::nullopt;
    // Tested before auto, whose sentences advise choosing another language; with nothing installed
    // no choice would work.
    if (support.installed.empty())
        return localized(u"No speech engine is installed on this computer, so nothing can be transcribed yet."_qs);
    if (choice == LanguageChoice::auto_)
        return automaticRefusal(support, showModelNames);
    const QString language = languageNameInInterface(choice);
    // The processor case must precede the general one below, which has the same empty model name
    // and would hide the more exact reason.
    if (support.downloadModelName.isEmpty() && support.multilingualNeedsOtherProcessor) {
        return formatPlaceholders(localized(u"No speech engine on this computer can transcribe “%@”: the Whisper speech "
                                            u"engine needs a processor with AVX2, FMA and F16C, which this computer "
                                            u"lacks. Choose another language."_qs),
                                  {language});
    }
    if (support.downloadModelName.isEmpty()) {
        return formatPlaceholders(localized(u"No speech engine on this computer can transcribe “%@”, and none that "
                                            u"can is available for this build yet. Choose another language."_qs),
                                  {language});
    }
    return formatPlaceholders(localized(u"No speech engine on this computer can transcribe “%@”. Download %@ in "
                                        u"Models & Quality, or choose another language."_qs),
                              {language, support.downloadModelNameInSentence(showModelNames)});
}

std::optional<LanguageChoice> onlyInstalledLanguage(const SpeechLanguageSupport& support)
{
    // Two installed languages give no start, as neither is the obvious one. The size test also
    // guarantees that the list has a front element.
    if (!support.isKnown || support.detectsLanguage || support.installed.size() != 1)
        return std::nullopt;
    return support.installed.front();
}

QString languageDownloadLine(const SpeechLanguageSupport& support, bool showModelNames)
{
    // The enum has 18 cases, so this is 17. The installed list leaves auto out too, which makes
    // the two counts comparable.
    const qint64 languages = qint64(LanguageChoices::allCases().size()) - 1; // every case but auto
    if (!support.isKnown || qint64(support.installed.size()) >= languages)
        return {};
    // Either sign is enough to rule a download out: a missing name would leave a gap in the
    // sentence, and a count of 0 would promise nothing.
    if (support.downloadModelName.isEmpty() || support.languagesADownloadAdds <= 0) {
        if (support.multilingualNeedsOtherProcessor)
            return localized(u"Other languages need the Whisper speech engine, which needs a processor with AVX2, FMA "
                             u"and F16C. This computer's processor lacks them."_qs);
        return localized(u"Other languages need a speech engine that is not available for this build yet."_qs);
    }
    // The count is passed on twice, once with the template to be worded for that number and once
    // as the text that follows the model's name.
    const qint64 added = support.languagesADownloadAdds;
    return formatPlaceholders(
        localizedCount(u"Download %@ in Models & Quality to transcribe %d more languages."_qs, added),
        {support.downloadModelNameInSentence(showModelNames), QString::number(added)});
}

std::optional<QString> speakerDetectionRefusal(const SpeechLanguageSupport& support)
{
    if (!support.isKnown || support.speakerDetectionRuns)
        return std::nullopt;
    return localized(u"Speaker detection is not available on this platform."_qs);
}

std::optional<QString> speakerDetectionNotice(const SpeechLanguageSupport& support)
{
    // The refusal goes first because installing models would not help where detection cannot run.
    if (auto refusal = speakerDetectionRefusal(support))
        return refusal;
    // No refusal can also mean that nothing is known yet, so this is tested again; otherwise the
    // default false for the models would ask for an install before the engines have answered.
    if (!support.isKnown || support.speakerModelsInstalled)
        return std::nullopt;
    // The words a run without the models leaves in the speaker state.
    return localized(u"Speaker models are not installed. Install them in Settings."_qs);
}

} // namespace qm
