// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUuid>

#include <optional>

namespace qm {

// What the library view asks of the main window. The application implements
// it over the window's state; tests give a fake. Main thread only.
class HistoryViewWindow {
public:
    virtual ~HistoryViewWindow() = default;

    // The item the window wants shown when the library opens, if any.
    virtual std::optional<QUuid> initialSelection() const = 0;
    // Opens the folder of readable transcripts in the file manager, creating
    // it when missing; reports nothing.
    virtual void openHistoryFolder() = 0;
    // Goes on to the section the user chose while an open edit held the
    // library on screen; the edit has been discarded by then.
    virtual void continueLeaving() = 0;
};

} // namespace qm
