// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AudioInputDevice.h"

#include <QList>

#include <optional>

namespace qm {

class MicrophoneSource;

// The microphone picker's questions, over a microphone source. Each call may
// block while the sound server answers: call them off the main thread.
namespace AudioInputDevices {

// Every microphone (monitors of outputs are not microphones), in the server's order.
QList<AudioInputDevice> all(MicrophoneSource& source);
std::optional<AudioInputDevice> defaultInput(MicrophoneSource& source);
// The first microphone whose uid equals `uid` exactly; none for an empty `uid`.
std::optional<AudioInputDevice> find(MicrophoneSource& source, const QString& uid);

} // namespace AudioInputDevices

} // namespace qm
