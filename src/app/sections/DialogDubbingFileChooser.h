// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <functional>

namespace qm {

class Appearance;

// The dubbing sheet's open panel as the application's one file dialog (the
// desktop's own where the platform offers it, else Qt's, translated, in the
// application's colours), starting in the user's Documents folder: one
// existing audio or video file, or any file where the user shows all. It
// returns at once and hands the pick to `chosen` when it is confirmed; a
// cancelled dialog hands nothing. `appearance` outlives every dialog opened.
std::function<void(std::function<void(const QUrl&)> chosen)> dubbingFileChooser(const Appearance& appearance);

} // namespace qm
