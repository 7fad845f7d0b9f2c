// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/types/SpeechLanguageSupport.h"

#include <QString>

namespace qm {

class SystemSpeechProvider;

// What a file job's engines answer about this computer, read from their own
// files (so on a worker): the system recogniser with its model, the
// multilingual Whisper-family engine with its models, and speaker detection.
struct SpeechEngineFacts {
    // The system recogniser; none: it is not part of this build.
    const SystemSpeechProvider* system = nullptr;
    bool systemModelPresent = false;
    // The user's locale, which an automatic language choice starts from ("es_ES", "C").
    QString currentLocale;
    // The Whisper-family engine runs on this platform, and one of its models is installed.
    bool multilingualRuns = false;
    bool multilingualInstalled = false;
    // The Whisper-family engine is part of this build and its models are
    // released, but this computer's processor cannot run it.
    bool multilingualNeedsOtherProcessor = false;
    // The catalog name and the model value of the Whisper-family model a download would bring.
    QString multilingualDownloadName;
    QString multilingualDownloadModel;
    // Its plain description in English ("Fast speech recognition").
    QString multilingualDownloadDescription;
    // Speaker detection's engine runs here and a manifest releases its
    // models; and whether they are installed.
    bool speakerDetectionRuns = false;
    bool speakerModelsInstalled = false;

    // The languages and options these engines give a job: the system
    // recogniser's locales while its model is present, every language once a
    // multilingual model is installed, and those a download of one would add.
    SpeechLanguageSupport languageSupport() const;
};

} // namespace qm
