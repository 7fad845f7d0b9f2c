// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QFileDialog;

namespace qm {

class Appearance;

// Qt's own file dialog (where the desktop offers none) as every chooser of the
// application opens it: in the application's colours, deleted once it closes,
// and giving the keyboard back to the window it was opened from. The dialog has
// no parent widget (the application's windows are Qt Quick windows), so
// nothing else hands the keyboard back; without a window manager that does,
// the sheet a choice leads to would get no keys (Escape, Return).
// It opens in `folder`, or without one in `userStartFolder()`, never in the
// folder the program happened to be started from.
QFileDialog* newApplicationFileDialog(const Appearance& appearance, const QString& title,
                                      const QString& folder = {});

// Answers once when `dialog` closes: with its first chosen file when it was
// accepted, else with nothing.
void answerWhenClosed(QFileDialog* dialog, std::function<void(std::optional<QString> path)> answer);

// The user's Documents folder, or the home folder where there is none (a
// folder that does not exist would fail a save the user confirmed).
QString userStartFolder();

} // namespace qm
