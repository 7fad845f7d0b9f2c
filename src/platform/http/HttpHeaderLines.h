// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http/HttpHeaders.h"

#include <QByteArray>

namespace qm {

// Reads one line of a response's header section, as libcurl hands the lines
// over (each with its line end), into `headers`:
// - a status line ("HTTP/…") starts a new head, after an interim answer or on
//   the next hop, and clears the fields read so far;
// - "Name: value" adds a field, both parts trimmed; a line without a name
//   before its colon is ignored;
// - a line starting with a space or a tab is an obsolete folded continuation:
//   its trimmed text joins the field read last, after one space (with no field
//   read yet, it is read as a field of its own).
// Every line costs time in its own length, so a head of many folded lines
// cannot make the reading quadratic.
void readHeaderLine(const QByteArray& line, HttpHeaders& headers);

} // namespace qm
