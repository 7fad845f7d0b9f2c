// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace qm::test {

// The pattern of a process-wide accessor as a caller writes it, the type
// qualified or not: `Type::shared`, `standard`, `system`, `desktop` or
// `current`, without the parentheses that call it.
const QString& processWideAccessorPattern();

// The accessor as the lists name it ("qm:: UserDefaults :: standard" is
// "UserDefaults::standard"): no spaces, no leading namespace of ours.
QString accessorName(const QString& written);

// The line (1-based) of `offset` in `text`.
int lineAt(const QString& text, qsizetype offset);

struct ProcessWideCall {
    int line;
    QString accessor;
};

// The calls of process-wide accessors in a C++ text's code (not in its
// comments or strings); an accessor's own definition ("Foo& Foo::shared()")
// is not a call.
QList<ProcessWideCall> processWideCalls(const QString& source);

} // namespace qm::test
