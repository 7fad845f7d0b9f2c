// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FailureCause.h"

#include "core/Localization.h"

#include <QRegularExpression>

#include <array>
#include <initializer_list>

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
    const char* sentence;
    FailureCauseActions actions;
    std::initializer_list<KnownMessage> messages;
};

constexpr FailureCauseActions retryHelps{.retry = true};
constexpr FailureCauseActions retryFailsAgain{.retry = false};

const std::array<CauseRow, 10> causeRows{{
    // Only the failures that mean the internet itself: a refused connection or
    // a time-out may come from a local server as well.
    {FailureCause::noNetwork,
     "There is no connection to the internet. Check your network, then try again.",
     retryHelps,
     {{"A server with the specified hostname could not be found."}, {"The network connection was lost."}}},
    {FailureCause::noSoundServer,
     "The sound server is not running, so this computer's sound cannot be heard. Start the desktop's sound service, "
     "then try again.",
     retryHelps,
     {{"The sound server is not running, so system audio cannot be recorded."},
      {"System audio could not be captured. Check that the sound server is running and try again."}}},
    {FailureCause::noHelperPin,
     "Links from video sites cannot be imported in this build: its download helper is not set up. Download the video "
     "and add the file instead.",
     retryFailsAgain,
     {{"URL import is not available in this build."},
      {"The download helper is not available in this version of Quillmarsh."}}},
    {FailureCause::noModel,
     "The local AI model is not downloaded yet. Download it in Models & Quality.",
     retryFailsAgain,
     {{"%1 is not downloaded yet. Prepare it in Settings › Models."}}},
    {FailureCause::noSpeech,
     "No speech was heard. Check the microphone chosen in Settings, then try again.",
     retryHelps,
     {{"No speech was recognized."}}},
    // A file's transcription that found nothing spoken: the same file finds
    // nothing again, and no microphone is involved.
    {FailureCause::noSpeechInFile,
     "No speech was found in this recording. Choose a recording in which someone speaks.",
     retryFailsAgain,
     {{"No speech detected — nothing to save."},
      {"No speech detected in “%@” — the audio is silent or has no speech. Nothing to save."},
      {"No speech detected in “%@”."}}},
    {FailureCause::textTooLong,
     "The text is too long for the local AI model. Shorten it or split it into smaller parts.",
     retryFailsAgain,
     {{"The text is too long for the local AI model."}}},
    // The host answers 403 to a network it does not serve; the same download
    // may pass later or from another network.
    {FailureCause::downloadRefused,
     "The model host refused the download from this network. Try again later or through another network.",
     retryHelps,
     {{"The model server returned HTTP %@.", "403"}, {"The model server returned HTTP %1.", "403"}}},
    {FailureCause::linkNotFound,
     "Nothing was found at this link: the page may have moved or been removed. Check the address.",
     retryFailsAgain,
     {{"Server returned HTTP %@ for %@", "404"}, {"Server returned HTTP %@ for %@", "410"},
      {"Page returned HTTP %1", "404"}}},
    {FailureCause::linkNotMedia,
     "This link leads to a web page, not to a sound or video file. Copy the link of the file itself.",
     retryFailsAgain,
     {{"URL returned %@, not a media file."}}},
}};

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

// Whether `message` holds `known` (English or in the interface language).
bool holds(const QString& message, const KnownMessage& known)
{
    const QString english = QString::fromUtf8(known.text);
    for (const QString& candidate : {english, localized(english)}) {
        if (QRegularExpression(patternOf(candidate, known.first)).match(message).hasMatch())
            return true;
    }
    return false;
}

const CauseRow& rowOf(FailureCause cause)
{
    for (const CauseRow& row : causeRows) {
        if (row.cause == cause)
            return row;
    }
    return causeRows.front();
}

} // namespace

QString failureCauseKey(FailureCause cause)
{
    return QString::fromUtf8(rowOf(cause).sentence);
}

FailureCauseActions failureCauseActions(FailureCause cause)
{
    return rowOf(cause).actions;
}

std::optional<FailureCause> failureCauseIn(const QString& message)
{
    if (message.trimmed().isEmpty())
        return std::nullopt;
    for (const CauseRow& row : causeRows) {
        // The cause's own sentence too: a surface may show what another one
        // already put in plain words.
        if (holds(message, {row.sentence}))
            return row.cause;
        for (const KnownMessage& known : row.messages) {
            if (holds(message, known))
                return row.cause;
        }
    }
    return std::nullopt;
}

FailureCauseActions failureActionsFor(const QString& message)
{
    if (const std::optional<FailureCause> cause = failureCauseIn(message))
        return failureCauseActions(*cause);
    return {.retry = true, .contactSupport = true};
}

QString failureTextOr(const QString& message, const QString& fallbackKey)
{
    if (const std::optional<FailureCause> cause = failureCauseIn(message))
        return localized(failureCauseKey(*cause));
    return localized(fallbackKey);
}

} // namespace qm
