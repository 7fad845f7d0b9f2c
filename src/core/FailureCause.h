// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace qm {

// The causes of a failure that the application knows, whatever surface shows
// it: each has one sentence that names it and the one action that fixes it,
// in the table of rows in FailureCause.cpp (docs/failure-causes.md says how to
// add one).
enum class FailureCause {
    noNetwork,       // the internet could not be reached
    noSoundServer,   // the desktop's sound server is not running
    noHelperPin,     // the link download helper is not set up in this build
    noModel,         // the local language model is not downloaded
    noSpeech,        // nothing spoken was recognised
    noSpeechInFile,  // a recording or video holds no speech the engine could find
    textTooLong,     // the text does not fit the local language model
    downloadRefused, // the model host refused the download from this network
    linkNotFound,    // the link's server has nothing at that address
    linkNotMedia,    // the link leads to a page, not a sound or video file
    // The failures of one link or file that the user mends where the link or
    // the file came from.
    linkHostNotFound, // the link's host name resolves to no address
    linkStalled,      // the link's server stopped sending for longer than the wait allows
    linkTooSlow,      // the link's download passed its overall time limit
    fileNotReadable,  // this user may not read the file
    fileEmpty,        // the file holds no bytes at all
    // A recording the English-only system engine could not make out, where
    // Whisper could be downloaded, and where no other engine runs.
    recordingNotUnderstood,
    recordingNotUnderstoodNoEngine,
    linkHasNoSound,     // what the link offers has no sound track the download helper can fetch
    linkTruncated,      // the link was cut short (a video id with characters missing)
    helperFolderLocked, // the download helper's folder cannot be written
    helperDiskFull,     // the disk filled up while the download helper was installed
    helperNotOnIndex,   // the package index does not offer the helper's pinned release
    // Not a cause: the number of causes above, so the table of rows and the
    // tests can walk every one. A new cause goes before it.
    count,
};

inline constexpr std::size_t failureCauseCount = static_cast<std::size_t>(FailureCause::count);

// Every cause, in the enum's order.
constexpr std::array<FailureCause, failureCauseCount> allFailureCauses()
{
    std::array<FailureCause, failureCauseCount> causes{};
    for (std::size_t i = 0; i < failureCauseCount; ++i)
        causes[i] = static_cast<FailureCause>(i);
    return causes;
}

// What a surface may offer beside the cause's sentence. Every known cause is
// one the user can mend, so none asks to contact support.
struct FailureCauseActions {
    // The same request again can succeed (the network comes back, the host
    // lets the download through later); never for a text that is too long
    // or a link that leads nowhere, which fail the same way.
    bool retry = true;
    bool contactSupport = false;

    friend bool operator==(const FailureCauseActions&, const FailureCauseActions&) = default;
};

// The cause's sentence and action, as the English key of the interface string;
// empty for `FailureCause::count`, which names no cause.
QString failureCauseKey(FailureCause cause);

// The cause's sentence in the interface language: what a surface shows for it.
QString failureCauseText(FailureCause cause);

// The name a stored failure keeps `cause` by ("noModel"); empty for
// `FailureCause::count`. The cause a stored name stands for; none for a name
// this version does not know.
QString failureCauseRawValue(FailureCause cause);
std::optional<FailureCause> failureCauseFromRawValue(const QString& rawValue);

// The actions that can help with a failure of `cause`.
FailureCauseActions failureCauseActions(FailureCause cause);

// The cause whose known message `message` holds, in English, Russian or
// Spanish (a surface may show it after a prefix of its own); none when it
// holds none of them. For text that comes from outside or from before causes
// were carried as data; its patterns are compiled once for the process.
std::optional<FailureCause> failureCauseIn(const QString& message);

// The actions for a failure of `cause`: its own, or, for a failure of no
// known cause, Retry and support both.
FailureCauseActions failureActionsOf(std::optional<FailureCause> cause);

} // namespace qm
