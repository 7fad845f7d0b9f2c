// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TechnicalRecordControl.h"

#include <QString>

namespace qm {

// The technical record as the user reads it, one line per event:
//   2026-03-14T09:26:53Z  model.download.finished bytes=1200 seconds=3 code=ok
// the event's UTC time in whole seconds, two spaces, its name, then its
// numbers as key=whole number (toward zero; bounded to the 64-bit range, a
// number that is not finite as 0) and its tags as key=value, each sorted as
// text, numbers before tags.
namespace TechnicalRecordText {

QString line(const TechnicalRecordControl::Event& event);
// The numbers and tags part of a line: empty, or a space and the entries.
QString entries(const TechnicalRecordControl::Event& event);
// Every line, oldest first, joined by line feeds; the looked-up "Nothing
// recorded yet." when there is none.
QString text(const QList<TechnicalRecordControl::Event>& events);

} // namespace TechnicalRecordText

} // namespace qm
