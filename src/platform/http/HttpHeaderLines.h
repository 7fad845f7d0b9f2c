// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http/HttpHeaders.h"

#include <QByteArray>

namespace qm {

// Reads a response's header section one line at a time, as libcurl hands the
// lines over (each with its line end):
// - a status line ("HTTP/…") starts a new head, after an interim answer or on
//   the next hop, and clears the fields read so far;
// - "Name: value" adds a field, both parts trimmed; a line without a name
//   before its colon is ignored;
// - a line starting with a space or a tab is an obsolete folded continuation:
//   its trimmed text joins the field read just before, after one space (with
//   no field before it, it is read as a field of its own).
// Every line costs time in its own length, so a head of many folded lines
// cannot make the reading quadratic.
class HttpHeaderLines {
public:
    void read(const QByteArray& line, HttpHeaders& headers);

private:
    // Whether the last line added a field a continuation may join.
    bool m_canContinue = false;
};

} // namespace qm
