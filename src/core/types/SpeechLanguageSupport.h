// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/types/LanguageChoice.h"

#include <QString>

#include <optional>
#include <vector>

namespace qm {

// What the speech engines installed on this computer can do, as every view
// that offers a transcription language or speaker detection tells it: the
// languages they recognise, whether an automatic choice lands on one of them,
// and what a download from the model catalog would add. Filled from the
// engines' own answers; the default (nothing known yet) makes no claim.
struct SpeechLanguageSupport {
    // False until the engines have been asked: nothing is offered or refused.
    bool isKnown = false;
    // The languages an installed engine recognises, in declaration order; never auto.
    std::vector<LanguageChoice> installed;
    // An installed engine identifies the spoken language itself (a
    // Whisper-family model): only then does "Auto" detect anything.
    bool detectsLanguage = false;
    // The language the system recogniser takes "Auto" for when no installed
    // engine identifies it: its own; none when it has no model.
    std::optional<LanguageChoice> automaticLanguage;
    // The system recogniser and its model are installed, so it can take the
    // jobs of a Whisper-family model that is not on disk yet.
    bool systemRecogniserRuns = false;
    // The catalog name and the model value of the model whose download adds
    // languages, and how many it adds; empty and 0 when no download can add
    // one on this build.
    QString downloadModelName;
    QString downloadModel;
    // The same model's plain description in English, the key it is looked up
    // by ("Fast speech recognition"): Models & Quality names it so while model
    // names are hidden.
    QString downloadModelDescription;
    int languagesADownloadAdds = 0;
    // The multilingual engine is part of this build, but this computer's
    // processor lacks the instructions it is built for: no download helps.
    bool multilingualNeedsOtherProcessor = false;
    // Speaker detection can run here: its engine runs on this platform and
    // its models are installed or can be installed.
    bool speakerDetectionRuns = false;
    // The speaker models are installed.
    bool speakerModelsInstalled = false;

    // Whether a job in `choice` can be transcribed by what is installed, and
    // for "Auto" whether its language would be detected rather than assumed;
    // every choice counts as possible while nothing is known.
    bool recognises(LanguageChoice choice) const;
    // The download's model as Models & Quality names it: its catalog name
    // with model names shown, otherwise its plain description, looked up.
    QString downloadModelShownName(bool showModelNames) const;
    // The same name as it reads inside a sentence: in Russian and Spanish the
    // plain description starts lower-case, as their common nouns do («Скачайте
    // быстрое распознавание речи»); a model's own name stays as it is.
    QString downloadModelNameInSentence(bool showModelNames) const;
    bool operator==(const SpeechLanguageSupport&) const = default;
};

// The sentence said wherever a language no installed engine recognises is
// chosen, or "Auto" where nothing installed detects a language (the job setup
// sheet and Models & Quality say the same words); none when the choice can be
// transcribed. In the interface language.
// `showModelNames` names the model to download as Models & Quality does.
std::optional<QString> languageRefusal(const SpeechLanguageSupport& support, LanguageChoice choice,
                                       bool showModelNames = false);

// The language a job starts at while the user has chosen none: the one
// language of the installed engines where none of them identifies the spoken
// language (the system recogniser alone), since "Auto" would be refused
// there; none otherwise, and "Auto" is the start again once an engine that
// detects is installed.
std::optional<LanguageChoice> onlyInstalledLanguage(const SpeechLanguageSupport& support);

// The line under a language picker that offers only what is installed: what a
// download would add, or that no download adds a language on this build;
// empty when every language is offered.
QString languageDownloadLine(const SpeechLanguageSupport& support, bool showModelNames = false);

// Why speaker detection cannot be turned on here; none when it can (or
// nothing is known yet).
std::optional<QString> speakerDetectionRefusal(const SpeechLanguageSupport& support);

// What a job's speaker switch says under it: the refusal above, or, where
// speaker detection can run but its models are not installed yet, where to
// install them; none when it runs as it is.
std::optional<QString> speakerDetectionNotice(const SpeechLanguageSupport& support);

} // namespace qm
