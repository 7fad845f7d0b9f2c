// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/SpeechEngineFacts.h"

#include "speech/system/SystemSpeechProvider.h"

namespace qm {

namespace {

// Works out from the engine facts which languages can be recognised now, which language an
// automatic choice stands for, and whether a download would add more. languageSupport accepts a
// language if the multilingual engine is ready or the system recogniser has a locale for it, and
// counts the rest for the download offer.
bool systemRecognises(const SpeechEngineFacts& facts, LanguageChoice choice)
{
    const std::optional<QString> code = languageCode(choice);
    return facts.system && facts.systemModelPresent && code && facts.system->supportedLocale(*code).has_value();
}

// The language of the locale the system recogniser takes an automatic choice in.
std::optional<LanguageChoice> systemAutomaticLanguage(const SpeechEngineFacts& facts)
{
    if (!facts.system || !facts.systemModelPresent)
        return std::nullopt;
    const std::optional<QString> locale = facts.system->automaticLocale(facts.currentLocale);
    if (!locale)
        return std::nullopt;
    // Keeps the part before the first underscore or hyphen: both "en_US" and "en-US" become "en".
    const std::optional<LanguageChoice> language = languageChoiceFromRaw(locale->section(u'_', 0, 0).section(u'-', 0, 0));
    // An automatic result would name no language, so it is treated like an unknown code.
    if (!language || *language == LanguageChoice::auto_)
        return std::nullopt;
    return language;
}

} // namespace

SpeechLanguageSupport SpeechEngineFacts::languageSupport() const
{
    SpeechLanguageSupport support;
    support.isKnown = true;
    // Installed speaker models count as proof that detection runs, even when the separate flag is
    // false.
    support.speakerDetectionRuns = speakerDetectionRuns || speakerModelsInstalled;
    support.speakerModelsInstalled = speakerModelsInstalled;
    // Installed files alone serve nothing if the engine cannot run here.
    const bool multilingual = multilingualRuns && multilingualInstalled;
    int missing = 0;
    for (LanguageChoice choice : LanguageChoices::allCases()) {
        if (choice == LanguageChoice::auto_)
            continue;
        if (multilingual || systemRecognises(*this, choice))
            support.installed.push_back(choice);
        else
            ++missing;
    }
    // Whisper detects the language itself; the system recogniser takes every
    // recording for its own.
    support.detectsLanguage = multilingual;
    support.automaticLanguage = systemAutomaticLanguage(*this);
    support.systemRecogniserRuns = system && systemModelPresent;
    support.multilingualNeedsOtherProcessor = multilingualNeedsOtherProcessor;
    // Only an engine that runs here is worth a download.
    if (multilingualRuns && !multilingualInstalled && missing > 0) {
        support.downloadModelName = multilingualDownloadName;
        support.downloadModel = multilingualDownloadModel;
        support.downloadModelDescription = multilingualDownloadDescription;
        // If the system recogniser covers 1 of 10 languages, 9 are missing and the download adds
        // 9, as the multilingual engine is taken to cover each choice.
        support.languagesADownloadAdds = missing;
    }
    return support;
}

} // namespace qm
