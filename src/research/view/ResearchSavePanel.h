// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace qm {

// The save panel of a research export: asks where to write a JSON archive or
// a Markdown report, proposing a file name. It answers later with the chosen
// local path, none when the user cancelled; it never blocks. Main thread.
class ResearchSavePanel {
public:
    enum class Format { json, markdown };
    using Answer = std::function<void(std::optional<QString> path)>;

    virtual ~ResearchSavePanel() = default;

    // Asks once; `answer` runs at most once, on the main thread. A new
    // question while one is open replaces it.
    virtual void chooseSaveLocation(Format format, const QString& suggestedName, Answer answer) = 0;
};

} // namespace qm
