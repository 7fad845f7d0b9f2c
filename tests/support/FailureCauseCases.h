// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The known causes of a failure as the failing part writes them, for the
// tests of every surface that reports a failure: each surface's test walks
// these cases in the three interface languages and expects the cause's own
// sentence, whatever the surface's generic text would have said.
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "platform/UserDefaults.h"

#include <QString>
#include <QStringList>

#include <array>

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

inline const std::array<FailureCauseCase, 12>& failureCauseCases()
{
    static const std::array<FailureCauseCase, 12> cases{{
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
        {"download refused (the speech model's download)", FailureCause::downloadRefused,
         "The model host refused the download from this network. Try again later or through another network.", {}},
        {"link not found", FailureCause::linkNotFound, "Server returned HTTP %@ for %@",
         {QStringLiteral("404"), QStringLiteral("talk.mp3")}},
        {"link not media", FailureCause::linkNotMedia, "URL returned %@, not a media file.",
         {QStringLiteral("text/html")}},
    }};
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
