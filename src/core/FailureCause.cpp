// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FailureCause.h"

#include "core/Localization.h"

#include <QRegularExpression>

#include <array>
#include <initializer_list>

namespace qm {

namespace {

struct KnownMessages {
    FailureCause cause;
    // What the failing part says, as written (some fill "%1" with a name).
    std::initializer_list<const char*> messages;
};

const std::array<KnownMessages, 5> knownMessages{{
    // Only the failures that mean the internet itself: a refused connection or
    // a time-out may come from a local server as well.
    {FailureCause::noNetwork,
     {"A server with the specified hostname could not be found.", "The network connection was lost."}},
    {FailureCause::noSoundServer,
     {"The sound server is not running, so system audio cannot be recorded.",
      "System audio could not be captured. Check that the sound server is running and try again."}},
    {FailureCause::noHelperPin,
     {"URL import is not available in this build.",
      "The download helper is not available in this version of Quillmarsh."}},
    {FailureCause::noModel, {"%1 is not downloaded yet. Prepare it in Settings › Models."}},
    {FailureCause::noSpeech, {"No speech was recognized."}},
}};

// Whether `message` holds `known` (English or in the interface language),
// its "%1" standing for any text.
bool holds(const QString& message, const QString& known)
{
    for (const QString& candidate : {known, localized(known)}) {
        QString pattern;
        for (const QString& part : candidate.split(QStringLiteral("%1")))
            pattern += (pattern.isEmpty() ? QString() : QStringLiteral(".+?")) + QRegularExpression::escape(part);
        if (QRegularExpression(pattern).match(message).hasMatch())
            return true;
    }
    return false;
}

} // namespace

QString failureCauseKey(FailureCause cause)
{
    switch (cause) {
    case FailureCause::noNetwork:
        return QStringLiteral("There is no connection to the internet. Check your network, then try again.");
    case FailureCause::noSoundServer:
        return QStringLiteral("The sound server is not running, so this computer's sound cannot be heard. Start the "
                              "desktop's sound service, then try again.");
    case FailureCause::noHelperPin:
        return QStringLiteral("Links from video sites cannot be imported in this build: its download helper is not "
                              "set up. Download the video and add the file instead.");
    case FailureCause::noModel:
        return QStringLiteral("The local AI model is not downloaded yet. Download it in Models & Quality.");
    case FailureCause::noSpeech:
        return QStringLiteral("No speech was heard. Check the microphone chosen in Settings, then try again.");
    }
    return {};
}

std::optional<FailureCause> failureCauseIn(const QString& message)
{
    if (message.trimmed().isEmpty())
        return std::nullopt;
    for (const KnownMessages& known : knownMessages) {
        // The cause's own sentence too: a surface may show what another one
        // already put in plain words.
        if (holds(message, failureCauseKey(known.cause)))
            return known.cause;
        for (const char* text : known.messages) {
            if (holds(message, QString::fromUtf8(text)))
                return known.cause;
        }
    }
    return std::nullopt;
}

} // namespace qm
