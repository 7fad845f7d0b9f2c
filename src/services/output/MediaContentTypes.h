// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// The content types an open panel offers for transcribable media: "audio/*"
// and "video/*", then the MIME type of each media extension (in ascending
// extension order), each type once. Extensions the MIME database does not
// know add nothing; the extension test still accepts their files.
QStringList supportedMediaContentTypes();

// The file-name patterns of the media extensions, each in lower and in upper
// case ("*.mp3", "*.MP3"): open panels match patterns case-sensitively.
QStringList mediaFileNamePatterns();

// A name filter for a file dialog: "Audio and video files (*.3g2 *.3G2 …)".
QString mediaFileDialogFilter();

} // namespace qm
