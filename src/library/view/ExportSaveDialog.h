// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qm {

// The save dialog of an export: proposes a file name, lets the user choose
// where the file goes and answers later, without blocking. Main thread.
class ExportSaveDialog {
public:
    struct Request {
        QString proposedName;    // a single file-name component
        QStringList nameFilters; // "SRT (*.srt)"
    };
    // The one name filter of an export whose files end in `extension`
    // ("srt" gives "SRT (*.srt)"), so the dialog lists the files of its kind.
    static QStringList nameFiltersFor(const QString& extension)
    {
        return {QStringLiteral("%1 (*.%2)").arg(extension.toUpper(), extension)};
    }
    // The chosen local path; none when the user cancelled.
    using Answer = std::function<void(std::optional<QString> path)>;

    virtual ~ExportSaveDialog() = default;

    // Asks once; `answer` runs exactly once, on the main thread. A new request
    // while one is open replaces it and cancels the old one.
    virtual void ask(const Request& request, Answer answer) = 0;
};

} // namespace qm
