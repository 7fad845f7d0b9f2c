// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Whether a text is technical detail unfit for the status line: lower-cased,
// it starts with "/" or "~/" or holds ".whl", ".tar.gz", ".mlmodelc",
// ".safetensors", "==", "://", "traceback", "site-packages" or "stderr".
bool looksLikeInstallerOutput(const QString& text);

// The text shown for a skipped voice: the trimmed reason when it is fit to
// show, else the fixed sentence that read-aloud uses the system voice.
QString voiceFallbackNote(const QString& reason);

} // namespace qm
