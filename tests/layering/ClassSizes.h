// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace qm::test {

// A class or struct a C++ text defines, with how many member functions its
// body declares or defines (constructors, operators, signals and invocable
// functions included; the members of a nested type are that type's).
struct ClassSize {
    QString name;
    int memberFunctions = 0;
};

// Every class and struct defined in `source`, in the order they begin.
QList<ClassSize> classSizes(const QString& source);

} // namespace qm::test
