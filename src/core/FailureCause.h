// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// The causes of a failure that the application knows by the message of the
// part that failed, whatever surface shows it: each has one sentence that
// names it and the one action that fixes it.
enum class FailureCause {
    noNetwork,     // the internet could not be reached
    noSoundServer, // the desktop's sound server is not running
    noHelperPin,   // the link download helper is not set up in this build
    noModel,       // the local language model is not downloaded
    noSpeech,      // nothing spoken was recognised
};

// The cause's sentence and action, as the English key of the interface string.
QString failureCauseKey(FailureCause cause);

// The cause whose known message `message` holds, in English or in the
// interface language (a surface may show it after a prefix of its own); none
// when it holds none of them.
std::optional<FailureCause> failureCauseIn(const QString& message);

} // namespace qm
