// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/capture/SystemAudioCaptureController.h"

#include <QtQml/qqml.h>

namespace qm {

// Makes the capture controller, which lives below the views, a QML type of
// this module, so views can take it as a typed property and bind to its note,
// level and recording state.
struct CaptureControllerForeign {
    Q_GADGET
    QML_FOREIGN(qm::SystemAudioCaptureController)
    QML_NAMED_ELEMENT(SystemAudioCaptureController)
    QML_UNCREATABLE("The application's one capture controller is made by the services")
};

} // namespace qm
