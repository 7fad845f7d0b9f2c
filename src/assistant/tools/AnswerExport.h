// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/AnswerSaveDialog.h"

#include <QString>

#include <functional>
#include <optional>

namespace qm {

// Saves an assistant answer where the user chooses.
namespace AnswerExport {

// The outcome: the file written, none when the user cancelled (nothing is
// written then), or the write failure's description (the old file, if any,
// is left whole).
struct Outcome {
    std::optional<QString> path;
    std::optional<QString> error;
};

// Asks `dialog` ("Export Quillmarsh answer", plain text only, the suggested
// name made safe and cut to 80 characters) and writes the answer as UTF-8
// in one atomic replacement. `done` runs once on the main thread.
void exportAnswerToFile(AnswerSaveDialog& dialog, const QString& answer, const QString& suggestedName,
                        std::function<void(Outcome)> done);

// The write alone.
Outcome writeAnswer(const QString& path, const QString& answer);

} // namespace AnswerExport

} // namespace qm
