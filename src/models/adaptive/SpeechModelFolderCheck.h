// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <QString>
#include <QStringList>

namespace qm {

// Whether a Whisper-family model folder exists but lacks a usable file: an
// interrupted download that pressing Install again resumes. The folders
// default to the data folder's "huggingface/models/<repository>/<model>" and
// the same path under the user's Documents folder. Reads the disk.
bool hasIncompleteSpeechModelFolder(const QString& modelName);
bool hasIncompleteSpeechModelFolder(const QStringList& folders);

// A regular file larger than zero bytes.
bool isUsableLocalFile(const QString& path);

// The failure when the speech model loaded but is not ready: resume advice
// for an incomplete folder, else the engine's note when it is fit to show,
// else a generic sentence; with the cause the engine's note carries, which
// is the failure's whatever sentence tells it.
CausedFailure speechPreparationFailure(const QString& modelName, const CausedFailure& engineNote);

} // namespace qm
