// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Removes a downloaded media file once it has been transcribed (or its
// download was cancelled), with the companion files the download left beside
// it: "<base>.info.json", and "<file name>" or "<base>" followed by ".part",
// ".ytdl" or ".temp". Only regular files of exactly those names go, so other
// downloads whose names merely begin alike ("clip2.m4a" beside "clip.m4a")
// stay. A name with an empty base (".m4a") takes no companions. Failures are
// ignored. Touches the disk: not for the main thread.
void removeDownloadedMedia(const QString& mediaPath);

} // namespace qm
