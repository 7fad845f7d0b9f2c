// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/TranscriptDetailServices.h"

#include "app/sections/MirrorTranscriptFileReveal.h"
#include "app/sections/SynthesizerTranscriptReadAloud.h"
#include "library/view/MediaPlayerPlayback.h"
#include "services/output/TranscriptWriter.h"
#include "speech/voice/QuillmarshSpeechSynthesizer.h"

namespace qm {

TranscriptDetailServices::TranscriptDetailServices(QObject* parent)
    : QObject(parent),
      m_files(std::make_unique<MirrorTranscriptFileReveal>(TranscriptWriter::shared())),
      m_playback(std::make_unique<MediaPlayerPlayback>())
{
    // Without an installed synthesiser the detail's null read-aloud stands in.
    if (QuillmarshSpeechSynthesizer* synthesizer = QuillmarshSpeechSynthesizer::sharedIfCreated())
        m_readAloud = std::make_unique<SynthesizerTranscriptReadAloud>(*synthesizer);
}

TranscriptDetailServices::~TranscriptDetailServices() = default;

void TranscriptDetailServices::fill(HistoryDetailEnvironment& environment)
{
    environment.readAloud = m_readAloud.get();
    environment.transcriptFiles = m_files.get();
    environment.playback = m_playback.get();
}

} // namespace qm
