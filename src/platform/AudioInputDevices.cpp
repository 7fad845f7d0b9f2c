// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AudioInputDevices.h"

#include "platform/MicrophoneSource.h"

namespace qm::AudioInputDevices {

QList<AudioInputDevice> all(MicrophoneSource& source)
{
    return source.inputs();
}

std::optional<AudioInputDevice> defaultInput(MicrophoneSource& source)
{
    return source.defaultInput();
}

std::optional<AudioInputDevice> find(MicrophoneSource& source, const QString& uid)
{
    if (uid.isEmpty())
        return std::nullopt;
    for (const AudioInputDevice& device : source.inputs())
        if (device.uid == uid)
            return device;
    return std::nullopt;
}

} // namespace qm::AudioInputDevices
