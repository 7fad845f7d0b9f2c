// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace qm {

// What the activity center reads and asks of the translation job controller
// beyond its running flag: the summary of the last run and the deletion of
// the files that run wrote. `changed` follows every change of the summary.
// Main thread only.
class TranslationResultsControl : public QObject {
    Q_OBJECT

public:
    // How a request to delete the translated results ended.
    enum class Deletion {
        deleted, // the results went to the Trash
        refused, // nothing was done: a job runs or a deletion is already under way
        failed,  // the deletion failed; what was moved was put back where it could be
    };

    using QObject::QObject;

    // The last run's summary; empty when there is nothing to report.
    virtual QString lastSummary() const = 0;
    // Moves the last run's completed outputs and the files they own to the
    // Trash; `done` runs once, on the main thread, with the outcome.
    virtual void deleteResults(std::function<void(Deletion)> done) = 0;

signals:
    void changed();
};

} // namespace qm
