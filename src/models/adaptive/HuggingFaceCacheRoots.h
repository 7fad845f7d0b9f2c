// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace qm {

// The model-hub cache folders a downloaded model may already lie in, in the
// order they are searched: $HF_HUB_CACHE, $HF_HOME/hub, the home folder's
// .cache/huggingface/hub, then the application's own hub folder. An empty
// variable adds nothing; "~" at the start of a value is the home folder; a
// folder named twice is kept at its first place only. Pure.
QStringList huggingFaceCacheRoots(const QProcessEnvironment& environment, const QString& homeFolder,
                                  const QString& applicationHubFolder);
// The same for this process: its environment, the user's home folder and the
// data folder's "hf-home/hub". Any thread.
QStringList huggingFaceCacheRoots();

} // namespace qm
