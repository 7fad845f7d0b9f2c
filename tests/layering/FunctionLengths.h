// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace qm::test {

// A function a C++ text defines at namespace or class level, with the lines
// its body spans from the line of its opening brace to that of its closing
// one. A lambda or local class inside a body belongs to the function around it.
struct FunctionLength {
    QString name; // as written before the parameters: "SemanticSearch::search", "~Reader", "operator==";
                  // a test by its suite and case: "Reader.OpensAFile"
    int firstLine = 0;
    int lines = 0;
};

// Every function body `source` defines, in the order they begin.
QList<FunctionLength> functionLengths(const QString& source);

} // namespace qm::test
