// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace qm::test {

// The names a C++ text declares or defines as a class or struct (`class A;`,
// `struct B : C {`, `friend class D;`); an `enum class` is not one.
QSet<QString> declaredClasses(const QString& source);

// The classes whose members `source` defines out of line (`int A::width()
// const { … }`, `A::~A() = default;`) though the file's base name (without
// its folder and suffix) does not begin with the class's name. A qualifier
// that is not in `classes` (nor a `using` name for one) is a namespace, and a
// function qualified by namespaces alone is free; the names of the namespaces
// around a class may come before its own (ResearchEngineFailure.cpp for
// `ResearchEngine::Failure`). Of nested classes the outermost owns the member,
// unless the file is named after a nested one; a nested `Impl` or `Private`
// is its outer class's part. Each class is named once, in the order of its
// first member.
QStringList classesDefinedElsewhere(const QString& baseName, const QString& source, const QSet<QString>& classes);

} // namespace qm::test
