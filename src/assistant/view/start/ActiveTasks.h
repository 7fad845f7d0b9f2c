// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ActiveTask.h"
#include "ActiveTaskInputs.h"

#include <QList>

namespace qm {

// The running work in the order the chat shows it: every model download,
// then the transcription (unless the service only works for the chat's own
// voice input), the translation job and the channel batch. Texts are in the
// interface language.
QList<ActiveTask> activeTasks(const ActiveTaskInputs& inputs);

// Model downloads stay out of the start screen's strip; their ids begin so.
bool isModelDownloadTask(const QString& id);

// The whole percentage a fraction shows, cut toward zero ("99%" for 0.999);
// empty for a fraction that is not a finite number.
QString percentText(double fraction);

} // namespace qm
