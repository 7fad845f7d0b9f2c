// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/HistoryDetailEnvironment.h"

#include <QObject>

#include <memory>

namespace qm {

class Appearance;
class DesktopWebLinkOpener;
class DialogExportSaveDialog;
class MediaPlayerPlayback;
class MirrorTranscriptFileReveal;
class TranscriptWriter;

// What the transcript detail's action bar and player reach in the higher
// areas, made once for the library section: the readable mirror's writer and
// a media player, and the exports' save dialog (the application's file
// dialog, as every chooser opens it). Lives as long as the
// section's view models: parent it to the view model made over it once that
// exists, so that it goes after the models that use it. Main thread only.
class TranscriptDetailServices : public QObject {
    Q_OBJECT

public:
    // `writer` is the readable mirror's writer; the services share it.
    // `appearance` (the file dialogs' colours; none: Qt's own) outlives the services.
    TranscriptDetailServices(std::shared_ptr<TranscriptWriter> writer, const Appearance* appearance,
                             QObject* parent = nullptr);
    ~TranscriptDetailServices() override;

    // Sets the readable-file, playback and save-dialog members of `environment`.
    void fill(HistoryDetailEnvironment& environment);

private:
    std::unique_ptr<MirrorTranscriptFileReveal> m_files;
    std::unique_ptr<MediaPlayerPlayback> m_playback;
    std::unique_ptr<DesktopWebLinkOpener> m_webLinks;
    std::unique_ptr<DialogExportSaveDialog> m_saveDialog;
};

} // namespace qm
