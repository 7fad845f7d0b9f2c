// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class TranscriptionService;

// The services' long-lived objects, as the main window and the sections
// receive them: the transcription service.
struct ServicesModule {
    TranscriptionService& transcription;
};

} // namespace qm
