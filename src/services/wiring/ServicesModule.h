// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class ChannelBatchController;
class TranscriptionService;

// The services' long-lived objects, as the main window and the sections
// receive them: the transcription service and the one channel batch.
struct ServicesModule {
    TranscriptionService& transcription;
    ChannelBatchController& channelBatch;
};

} // namespace qm
