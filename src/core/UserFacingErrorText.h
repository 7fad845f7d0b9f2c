// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// Whether a text carries technical detail (engine, vendor or tool names, model
// ids, files, sizes, versions, system paths) that is hidden from users who did
// not ask for model names ("ui.showModelNames"). The text is folded for case
// and diacritics first. Any thread.
bool containsTechnicalDetail(const QString& text);

// The text to show for `failure`, in the interface language: the sentence of
// the cause it carries (also with model names shown when it has no words of
// its own); else one of the few messages written for users when its words
// are one of them (in English or already translated); else its words when
// model names are shown; else `fallback`, an English text that names the
// failure plainly. Its words are never read for a cause: the part that knew
// the cause, or that took the words in, has set it. The two-argument form
// reads the "show model names" setting.
QString userFacingErrorMessage(const CausedFailure& failure, const QString& fallback);
QString userFacingErrorMessage(const CausedFailure& failure, const QString& fallback, bool showModelNames);

// The messages written for users that `userFacingErrorMessage` always keeps.
QStringList keptUserFacingMessages();

} // namespace qm
