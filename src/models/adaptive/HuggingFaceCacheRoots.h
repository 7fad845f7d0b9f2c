// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QStringList>

namespace qm {

// The model-hub cache folders a model may already be in, in the order they
// are searched: the folder "HF_HUB_CACHE" names, "hub" under "HF_HOME", the
// user's own hub cache under the XDG cache folder, and the application's own
// hub folder. Each is an absolute, cleaned path, listed once; relative values
// are left out, so the working folder never decides what counts as installed.
// Nothing is read from disk. Any thread.
QStringList huggingFaceCacheRoots(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace qm
