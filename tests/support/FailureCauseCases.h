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

// A list, not a sized array, so a case more touches only its own lines.
inline const std::vector<FailureCauseCase>& failureCauseCases()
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
        {"download refused (the speech model's download)", FailureCause::downloadRefused,
         "The model host refused the download from this network. Try again later or through another network.", {}},
        {"link not found", FailureCause::linkNotFound, "Server returned HTTP %@ for %@",
         {QStringLiteral("404"), QStringLiteral("talk.mp3")}},
        {"link not media", FailureCause::linkNotMedia, "URL returned %@, not a media file.",
         {QStringLiteral("text/html")}},
        // The link download and the file preparation write these causes'
        // sentences themselves.
        {"link host not found", FailureCause::linkHostNotFound,
         "The site in this link could not be found. Check the address for typos; if it is right, check your "
         "internet connection, then try again.",
         {}},
        {"link stalled", FailureCause::linkStalled,
         "The site stopped sending the file, so the download was stopped. Try again later or use another link.", {}},
        {"link too slow", FailureCause::linkTooSlow,
         "The download was too slow and was stopped before it finished. Try again later or use another link.", {}},
        {"file not readable", FailureCause::fileNotReadable,
         "Quillmarsh is not allowed to read this file. Check its permissions, or copy it to your home folder, then "
         "add it again.",
         {}},
        {"file empty", FailureCause::fileEmpty, "This file is empty: it holds no sound to transcribe. Choose another file.",
         {}},
        {"recording not understood", FailureCause::recordingNotUnderstood,
         "System speech could not make out English in this recording: it may be in another language, or too "
         "noisy for the English engine. English is the only language it transcribes on this computer, so nothing "
         "was saved. If the recording is in another language, download "
         "Whisper in Settings → Models & Quality.",
         {}},
        {"recording not understood, no other engine", FailureCause::recordingNotUnderstoodNoEngine,
         "System speech could not make out English in this recording: it may be in another language, or too "
         "noisy for the English engine. English is the only language it transcribes on this computer, so nothing "
         "was saved. No speech engine for other languages runs on this "
         "computer.",
         {}},
        {"link has no sound (the helper's audio extraction)", FailureCause::linkHasNoSound,
         "What this link offers has no sound track that Quillmarsh can download, so there is nothing to transcribe. "
         "Try a different link.",
         {}},
        {"link truncated (the helper's audio extraction)", FailureCause::linkTruncated,
         "This link is incomplete: part of the video's address is missing. Copy the whole link again and paste it.", {}},
        {"link truncated (the helper's own words)", FailureCause::linkTruncated,
         "ERROR: [youtube:truncated_id] %@: Incomplete YouTube ID %@. URL %@ looks truncated.",
         {QStringLiteral("N_708QY7Ob"), QStringLiteral("N_708QY7Ob"),
          QStringLiteral("https://www.youtube.com/watch?v=N_708QY7Ob")}},
        {"helper folder locked (the helper's installation)", FailureCause::helperFolderLocked,
         "The URL import helper could not be installed because Quillmarsh cannot write to its data folder. Make that "
         "folder writable, then try the link again.",
         {}},
        {"helper disk full (the helper's installation)", FailureCause::helperDiskFull,
         "The URL import helper could not be installed because the disk is full. Free some space, then try the link "
         "again.",
         {}},
        {"helper not on the index (the helper's installation)", FailureCause::helperNotOnIndex,
         "The package index this computer uses does not offer the version of the URL import helper that Quillmarsh "
         "needs. Check pip's index settings, then try the link again.",
         {}},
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
