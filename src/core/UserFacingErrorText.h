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

// The text to show for a failure, in the interface language: one of the few
// messages written for users when `message` is one of them (in English or
// already translated); else `message` itself when model names are shown; else
// `fallback`, an English text that names the failure plainly.
QString userFacingErrorMessage(const QString& message, const QString& fallback);
// The same with the "show model names" setting given.
QString userFacingErrorMessage(const QString& message, const QString& fallback, bool showModelNames);

// The text to show for `failure`, in the interface language: the sentence of
// the cause it carries (also with model names shown when it has no words of
// its own); else, as above, one of the messages written for users, its own
// words when model names are shown, or `fallback`. Its words are never read
// for a cause: the part that knew the cause, or that took the words in, has
// set it.
QString userFacingErrorMessage(const CausedFailure& failure, const QString& fallback);
QString userFacingErrorMessage(const CausedFailure& failure, const QString& fallback, bool showModelNames);

// The sentence of the known cause (`FailureCause`) a failure message holds,
// in the interface language, with the one action that fixes it: the engine's
// refusal of a language model that is not downloaded yet becomes "The local
// AI model is not downloaded yet. Download it in Models & Quality." (no model
// name, which the engine's own text carries). None for any other message.
std::optional<QString> plainCauseOf(const QString& message);

// The messages written for users that `userFacingErrorMessage` always keeps.
QStringList keptUserFacingMessages();

} // namespace qm
