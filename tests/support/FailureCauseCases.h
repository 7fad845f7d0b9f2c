// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The known causes of a failure as the failing part writes them, for the
// tests of every surface that reports a failure: each surface's test walks
// these cases in the three interface languages and expects the cause's own
// sentence, whatever the surface's generic text would have said. Every cause
// is among them by its own sentence, which most parts write themselves, so a
// new cause is walked by every surface test without a case of its own here.
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "platform/UserDefaults.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <string>
#include <vector>

namespace qm::test {

struct FailureCauseCase {
    const char* name;
    FailureCause cause;
    // The failing part's English key and what it fills in ("%1", "%@").
    const char* key;
    QStringList arguments;

    // The message as the part writes it: in English (a part that does not
    // look its texts up, such as the HTTP client) or in the interface language.
    QString written(bool lookedUp) const
    {
        const QString format = QString::fromUtf8(key);
        QString text = lookedUp ? localized(format) : format;
        if (text.contains(QStringLiteral("%1")))
            return arguments.isEmpty() ? text : text.arg(arguments.first());
        return formatPlaceholders(text, arguments);
    }
    // The cause's sentence in the interface language.
    QString sentence() const { return localized(failureCauseKey(cause)); }
};

// The failing parts' own words for some causes. A list, not a sized array, so
// a case more touches only its own lines.
inline const std::vector<FailureCauseCase>& failurePartMessageCases()
{
    static const std::vector<FailureCauseCase> cases{{
        {"no network", FailureCause::noNetwork, "The network connection was lost.", {}},
        {"no sound server", FailureCause::noSoundServer,
         "The sound server is not running, so system audio cannot be recorded.", {}},
        {"no helper pin", FailureCause::noHelperPin, "URL import is not available in this build.", {}},
        {"no model", FailureCause::noModel, "%1 is not downloaded yet. Prepare it in Settings › Models.",
         {QStringLiteral("Gemma 4 E2B")}},
        {"no speech", FailureCause::noSpeech, "No speech was recognized.", {}},
        {"no speech in a file", FailureCause::noSpeechInFile, "No speech detected — nothing to save.", {}},
        {"no speech in a file (the speech engines' own)", FailureCause::noSpeechInFile,
         "No speech detected in “%@” — the audio is silent or has no speech. Nothing to save.",
         {QStringLiteral("Harbour interview")}},
        {"text too long", FailureCause::textTooLong, "The text is too long for the local AI model.", {}},
        {"download refused (the models' downloader)", FailureCause::downloadRefused,
         "The model server returned HTTP %@.", {QStringLiteral("403")}},
        {"link not found", FailureCause::linkNotFound, "Server returned HTTP %@ for %@",
         {QStringLiteral("404"), QStringLiteral("talk.mp3")}},
        {"link not media", FailureCause::linkNotMedia, "URL returned %@, not a media file.",
         {QStringLiteral("text/html")}},
        {"link truncated (the helper's own words)", FailureCause::linkTruncated,
         "ERROR: [youtube:truncated_id] %@: Incomplete YouTube ID %@. URL %@ looks truncated.",
         {QStringLiteral("N_708QY7Ob"), QStringLiteral("N_708QY7Ob"),
          QStringLiteral("https://www.youtube.com/watch?v=N_708QY7Ob")}},
    }};
    return cases;
}

// The name and the English key of each cause's own-sentence case ("own
// sentence 3: The local AI model is not…"), kept for as long as the cases
// point at them.
struct OwnSentenceCase {
    std::string name;
    QByteArray key;
};

inline const std::vector<OwnSentenceCase>& ownSentenceCases()
{
    static const std::vector<OwnSentenceCase> cases = [] {
        std::vector<OwnSentenceCase> built;
        for (const FailureCause cause : allFailureCauses()) {
            const QString key = failureCauseKey(cause);
            built.push_back({"own sentence " + std::to_string(static_cast<int>(cause)) + ": "
                                 + key.left(40).toStdString() + "…",
                             key.toUtf8()});
        }
        return built;
    }();
    return cases;
}

// The failing parts' own words, then every cause's own sentence.
inline const std::vector<FailureCauseCase>& failureCauseCases()
{
    static const std::vector<FailureCauseCase> cases = [] {
        std::vector<FailureCauseCase> built = failurePartMessageCases();
        for (const FailureCause cause : allFailureCauses()) {
            const OwnSentenceCase& own = ownSentenceCases()[static_cast<std::size_t>(cause)];
            built.push_back({own.name.c_str(), cause, own.key.constData(), {}});
        }
        return built;
    }();
    return cases;
}

inline constexpr std::array<const char*, 3> interfaceLanguages{"en", "ru", "es"};

// Sets the interface language of the shared defaults for a scope.
class InterfaceLanguageScope {
public:
    explicit InterfaceLanguageScope(const char* language)
    {
        UserDefaults::standard().setString(QStringLiteral("ui.language"), QString::fromLatin1(language));
    }
    ~InterfaceLanguageScope() { UserDefaults::standard().remove(QStringLiteral("ui.language")); }
    InterfaceLanguageScope(const InterfaceLanguageScope&) = delete;
    InterfaceLanguageScope& operator=(const InterfaceLanguageScope&) = delete;
};

} // namespace qm::test
