// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/TranscriptDetailServices.h"

#include "app/sections/DialogExportSaveDialog.h"
#include "app/sections/MirrorTranscriptFileReveal.h"
#include "library/view/DesktopWebLinkOpener.h"
#include "library/view/MediaPlayerPlayback.h"

namespace qm {

// Owns the file reveal, playback, web link and save dialog services and lends them out through
// fill() as bare pointers, so an environment filled here must not be used once this object is
// gone.
TranscriptDetailServices::TranscriptDetailServices(std::shared_ptr<TranscriptWriter> writer,
                                                   const Appearance* appearance, QObject* parent)
    : QObject(parent),
      m_files(std::make_unique<MirrorTranscriptFileReveal>(std::move(writer))),
      m_playback(std::make_unique<MediaPlayerPlayback>()),
      m_webLinks(std::make_unique<DesktopWebLinkOpener>()),
      m_saveDialog(std::make_unique<DialogExportSaveDialog>(appearance))
{
}

// Defined here, where the service classes are complete: unique_ptr cannot delete the types that
// the header only forward-declares.
TranscriptDetailServices::~TranscriptDetailServices() = default;

void TranscriptDetailServices::fill(HistoryDetailEnvironment& environment)
{
    environment.transcriptFiles = m_files.get();
    environment.playback = m_playback.get();
    environment.webLinks = m_webLinks.get();
    environment.saveDialog = m_saveDialog.get();
}

} // namespace qm
