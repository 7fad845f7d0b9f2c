// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/SpeechEngineFacts.h"

#include "speech/system/SystemSpeechProvider.h"

namespace qm {

namespace {

bool systemRecognises(const SpeechEngineFacts& facts, LanguageChoice choice)
{
    const std::optional<QString> code = languageCode(choice);
    return facts.system && facts.systemModelPresent && code && facts.system->supportedLocale(*code).has_value();
}

} // namespace

SpeechLanguageSupport SpeechEngineFacts::languageSupport() const
{
    SpeechLanguageSupport support;
    support.isKnown = true;
    support.speakerDetectionRuns = speakerDetectionRuns || speakerModelsInstalled;
    support.speakerModelsInstalled = speakerModelsInstalled;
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
    // Whisper detects the language itself; the system recogniser names its own.
    const bool systemResolves = system && systemModelPresent && system->automaticLocale(currentLocale).has_value();
    support.automaticResolves = multilingual || systemResolves;
    support.multilingualNeedsOtherProcessor = multilingualNeedsOtherProcessor;
    // Only an engine that runs here is worth a download.
    if (multilingualRuns && !multilingualInstalled && missing > 0) {
        support.downloadModelName = multilingualDownloadName;
        support.languagesADownloadAdds = missing;
    }
    return support;
}

} // namespace qm
