// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FailureCause.h"

#include "core/Localization.h"

#include <QRegularExpression>

#include <initializer_list>
#include <iterator>
#include <vector>

namespace qm {

namespace {

// A message the failing part writes, as its English key. A placeholder ("%1",
// "%@") stands for any text; `first`, when given, is what the first one must
// hold (the status code of "HTTP %@").
struct KnownMessage {
    const char* text;
    const char* first = nullptr;
};

struct CauseRow {
    FailureCause cause;
    // The name a stored failure keeps its cause by: never changed once released.
    const char* rawValue;
    const char* sentence;
    FailureCauseActions actions;
    std::initializer_list<KnownMessage> messages;
};

constexpr FailureCauseActions retryHelps{.retry = true};
constexpr FailureCauseActions retryFailsAgain{.retry = false};

// One row for each cause, in the enum's order (checked below, so a cause
// without its row does not build). Unsized, so a row more or less touches
// only its own lines.
constexpr CauseRow causeRows[] = {
    // Only the failures that mean the internet itself: a refused connection or
    // a time-out may come from a local server as well.
    {FailureCause::noNetwork, "noNetwork",
     "There is no connection to the internet. Check your network, then try again.",
     retryHelps,
     {{"A server with the specified hostname could not be found."}, {"The network connection was lost."}}},
    {FailureCause::noSoundServer, "noSoundServer",
     "The sound server is not running, so this computer's sound cannot be heard. Start the desktop's sound service, "
     "then try again.",
     retryHelps,
     {{"The sound server is not running, so system audio cannot be recorded."},
      {"System audio could not be captured. Check that the sound server is running and try again."}}},
    {FailureCause::noHelperPin, "noHelperPin",
     "Links from video sites cannot be imported in this build: its download helper is not set up. Download the video "
     "and add the file instead.",
     retryFailsAgain,
     {{"URL import is not available in this build."},
      {"The download helper is not available in this version of Quillmarsh."}}},
    {FailureCause::noModel, "noModel",
     "The local AI model is not downloaded yet. Download it in Models & Quality.",
     retryFailsAgain,
     {{"%1 is not downloaded yet. Prepare it in Settings › Models."}}},
    {FailureCause::noSpeech, "noSpeech",
     "No speech was heard. Check the microphone chosen in Settings, then try again.",
     retryHelps,
     {{"No speech was recognized."}}},
    // A file's transcription that found nothing spoken: the same file finds
    // nothing again, and no microphone is involved.
    {FailureCause::noSpeechInFile, "noSpeechInFile",
     "No speech was found in this recording. Choose a recording in which someone speaks.",
     retryFailsAgain,
     {{"No speech detected — nothing to save."},
      {"No speech detected in “%@” — the audio is silent or has no speech. Nothing to save."},
      {"No speech detected in “%@”."}}},
    {FailureCause::textTooLong, "textTooLong",
     "The text is too long for the local AI model. Shorten it or split it into smaller parts.",
     retryFailsAgain,
     {{"The text is too long for the local AI model."}}},
    // The host answers 403 to a network it does not serve; the same download
    // may pass later or from another network.
    {FailureCause::downloadRefused, "downloadRefused",
     "The model host refused the download from this network. Try again later or through another network.",
     retryHelps,
     {{"The model server returned HTTP %@.", "403"}, {"The model server returned HTTP %1.", "403"}}},
    {FailureCause::linkNotFound, "linkNotFound",
     "Nothing was found at this link: the page may have moved or been removed. Check the address.",
     retryFailsAgain,
     {{"Server returned HTTP %@ for %@", "404"}, {"Server returned HTTP %@ for %@", "410"},
      {"Page returned HTTP %1", "404"}}},
    {FailureCause::linkNotMedia, "linkNotMedia",
     "This link leads to a web page, not to a sound or video file. Copy the link of the file itself.",
     retryFailsAgain,
     {{"URL returned %@, not a media file."}}},
    // A link's host that resolves to nothing is a typo as often as a network
    // that is down, so both are named; the model hosts' own addresses are
    // fixed, and there the same failure is the network's (above). The link
    // and file rows are matched by their sentences, which the link download
    // and the file preparation write themselves.
    {FailureCause::linkHostNotFound, "linkHostNotFound",
     "The site in this link could not be found. Check the address for typos; if it is right, check your internet "
     "connection, then try again.",
     retryHelps,
     {}},
    {FailureCause::linkStalled, "linkStalled",
     "The site stopped sending the file, so the download was stopped. Try again later or use another link.",
     retryHelps,
     {}},
    {FailureCause::linkTooSlow, "linkTooSlow",
     "The download was too slow and was stopped before it finished. Try again later or use another link.",
     retryHelps,
     {}},
    // Sending the same file again fails the same way until its permissions
    // or its contents change.
    {FailureCause::fileNotReadable, "fileNotReadable",
     "Quillmarsh is not allowed to read this file. Check its permissions, or copy it to your home folder, then add "
     "it again.",
     retryFailsAgain,
     {}},
    {FailureCause::fileEmpty, "fileEmpty",
     "This file is empty: it holds no sound to transcribe. Choose another file.",
     retryFailsAgain,
     {}},
    // The same recording fails the same way until another engine is there.
    {FailureCause::recordingNotUnderstood, "recordingNotUnderstood",
     "System speech could not make out English in this recording: it may be in another language, or too noisy for the English engine. English is the only language it transcribes on this computer, so nothing was saved. If the recording is in another language, download Whisper in Settings → Models & Quality.",
     retryFailsAgain,
     {}},
    {FailureCause::recordingNotUnderstoodNoEngine, "recordingNotUnderstoodNoEngine",
     "System speech could not make out English in this recording: it may be in another language, or too noisy for the English engine. English is the only language it transcribes on this computer, so nothing was saved. No speech engine for other languages runs on this computer.",
     retryFailsAgain,
     {}},
    // The download helper found nothing with sound, even among the formats
    // that carry picture and sound together: another try finds the same.
    {FailureCause::linkHasNoSound, "linkHasNoSound",
     "What this link offers has no sound track that Quillmarsh can download, so there is nothing to transcribe. Try a "
     "different link.",
     retryFailsAgain,
     {}},
    // The helper's own words for a video address cut short.
    {FailureCause::linkTruncated, "linkTruncated",
     "This link is incomplete: part of the video's address is missing. Copy the whole link again and paste it.",
     retryFailsAgain,
     {{"Incomplete YouTube ID %@. URL %@ looks truncated."}, {"Did you forget to quote the URL?"}}},
    {FailureCause::helperFolderLocked, "helperFolderLocked",
     "The URL import helper could not be installed because Quillmarsh cannot write to its data folder. Make that "
     "folder writable, then try the link again.",
     retryHelps,
     {}},
    {FailureCause::helperDiskFull, "helperDiskFull",
     "The URL import helper could not be installed because the disk is full. Free some space, then try the link again.",
     retryHelps,
     {}},
    // The index pip is set to use answered, but without the pinned release.
    {FailureCause::helperNotOnIndex, "helperNotOnIndex",
     "The package index this computer uses does not offer the version of the URL import helper that Quillmarsh needs. "
     "Check pip's index settings, then try the link again.",
     retryHelps,
     {}},
};

constexpr bool rowsFollowTheCauses()
{
    if (std::size(causeRows) != failureCauseCount)
        return false;
    for (std::size_t i = 0; i < failureCauseCount; ++i) {
        if (causeRows[i].cause != static_cast<FailureCause>(i) || causeRows[i].rawValue == nullptr
            || causeRows[i].sentence == nullptr)
            return false;
    }
    return true;
}
static_assert(rowsFollowTheCauses(), "every FailureCause needs its row in causeRows, in the enum's order");

// The languages a known message is recognised in, whatever the interface
// language is now: a message may have been written before the language changed.
constexpr const char* messageLanguages[] = {"en", "ru", "es"};

const QRegularExpression& placeholder()
{
    static const QRegularExpression pattern(QStringLiteral("%(?:@|[1-9])"));
    return pattern;
}

// The pattern of a message written as `candidate`: its placeholders stand for
// any text but the first, which stands for `first` when that is given.
QString patternOf(const QString& candidate, const char* first)
{
    QString pattern;
    qsizetype from = 0;
    bool firstDone = false;
    for (const QRegularExpressionMatch& found : placeholder().globalMatch(candidate)) {
        pattern += QRegularExpression::escape(candidate.mid(from, found.capturedStart() - from));
        pattern += first != nullptr && !firstDone ? QRegularExpression::escape(QString::fromUtf8(first))
                                                  : QStringLiteral(".+?");
        firstDone = true;
        from = found.capturedEnd();
    }
    return pattern + QRegularExpression::escape(candidate.mid(from));
}

// The pattern that finds any of `row`'s messages, its own sentence among them
// (a surface may show what another one already put in plain words), in each
// of the message languages.
QRegularExpression rowPattern(const CauseRow& row)
{
    std::vector<KnownMessage> messages{{row.sentence}};
    messages.insert(messages.end(), row.messages.begin(), row.messages.end());
    QStringList alternatives;
    for (const KnownMessage& known : messages) {
        const QString english = QString::fromUtf8(known.text);
        for (const char* language : messageLanguages) {
            const QString alternative =
                patternOf(localizedForLanguage(english, QString::fromLatin1(language)), known.first);
            if (!alternatives.contains(alternative))
                alternatives.append(alternative);
        }
    }
    QRegularExpression pattern(QStringLiteral("(?:") + alternatives.join(QStringLiteral(")|(?:")) + u')');
    // Compiled here, once, so the threads that match it only read it.
    pattern.optimize();
    return pattern;
}

// Each row's pattern, in the rows' order: the first row that matches decides.
const std::vector<QRegularExpression>& rowPatterns()
{
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> built;
        for (const CauseRow& row : causeRows)
            built.push_back(rowPattern(row));
        return built;
    }();
    return patterns;
}

const CauseRow* rowOf(FailureCause cause)
{
    const auto index = static_cast<std::size_t>(cause);
    return index < failureCauseCount ? &causeRows[index] : nullptr;
}

} // namespace

// What no cause's row gives: a failure of no known cause may pass on another
// try, or need support.
constexpr FailureCauseActions unknownCauseActions{.retry = true, .contactSupport = true};

QString failureCauseKey(FailureCause cause)
{
    const CauseRow* row = rowOf(cause);
    return row != nullptr ? QString::fromUtf8(row->sentence) : QString();
}

QString failureCauseText(FailureCause cause)
{
    return localizedFromDefaults(failureCauseKey(cause));
}

QString failureCauseRawValue(FailureCause cause)
{
    const CauseRow* row = rowOf(cause);
    return row != nullptr ? QString::fromLatin1(row->rawValue) : QString();
}

std::optional<FailureCause> failureCauseFromRawValue(const QString& rawValue)
{
    for (const CauseRow& row : causeRows) {
        if (rawValue == QLatin1String(row.rawValue))
            return row.cause;
    }
    return std::nullopt;
}

FailureCauseActions failureCauseActions(FailureCause cause)
{
    const CauseRow* row = rowOf(cause);
    return row != nullptr ? row->actions : unknownCauseActions;
}

std::optional<FailureCause> failureCauseIn(const QString& message)
{
    if (message.trimmed().isEmpty())
        return std::nullopt;
    const std::vector<QRegularExpression>& patterns = rowPatterns();
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (patterns[i].match(message).hasMatch())
            return causeRows[i].cause;
    }
    return std::nullopt;
}

FailureCauseActions failureActionsOf(std::optional<FailureCause> cause)
{
    return cause ? failureCauseActions(*cause) : unknownCauseActions;
}

} // namespace qm
