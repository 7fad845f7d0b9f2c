// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm::MediaDownloader {

// Which track of a video download the helper is writing: the picture (also a
// combined picture-and-sound format), the sound, or a single file (a run with
// one format id, or a file matching neither id). It selects the progress wording.
enum class DownloadStage { picture, sound, single };

} // namespace qm::MediaDownloader
