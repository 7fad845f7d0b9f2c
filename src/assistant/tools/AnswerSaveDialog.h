// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qm {

// The save dialog of an answer export: asks where a file goes and answers
// later, without blocking. Main thread.
class AnswerSaveDialog {
public:
    struct Request {
        QString title;
        QString acceptLabel;
        QString proposedName;    // one file-name component
        QStringList nameFilters; // "Plain text (*.txt *.md)"
        bool canCreateFolders = true;
    };
    // The chosen local path; none when the user cancelled.
    using Answer = std::function<void(std::optional<QString> path)>;

    virtual ~AnswerSaveDialog() = default;

    // Asks once; `answer` runs exactly once, on the main thread.
    virtual void ask(const Request& request, Answer answer) = 0;
};

} // namespace qm
