// SPDX-License-Identifier: GPL-3.0-or-later
// A class a newcomer can hold in mind has at most 80 member functions; a
// larger one is split into collaborating objects. The classes that are still
// larger are listed with their size, which may only fall; a fixture table
// shows what the count takes for a member function.
#include "layering/ClassSizes.h"
#include "layering/CppSources.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

namespace qm::test {
namespace {

constexpr int mostMemberFunctions = 80;

// The classes over the limit today, each with its count: lower an entry when
// a change makes its class smaller, remove it once the class is within the
// limit, never raise one or add one.
const QMap<QString, int>& stillTooLarge()
{
    static const QMap<QString, int> classes{
    };
    return classes;
}

int sizeOf(const char* source, const QString& name)
{
    for (const ClassSize& size : classSizes(QString::fromUtf8(source))) {
        if (size.name == name)
            return size.memberFunctions;
    }
    return -1;
}

TEST(ClassSize, TheCountTakesEveryMemberFunctionAndNothingElse)
{
    const struct {
        const char* source;
        int functions;
    } cases[] = {
        {"class A { public: A(); ~A(); int width() const; void setWidth(int w) { m_w = w; } private: int m_w = 0; };", 4},
        {"class A : public QObject {\n Q_OBJECT\n Q_PROPERTY(int width READ width NOTIFY widthChanged)\n"
         " public:\n Q_INVOKABLE void open(const QString& path);\n int width() const;\n signals:\n void widthChanged();\n};",
         3},
        {"struct A { std::function<void(int)> done; std::map<int, std::vector<int>> runs; int n = count(); };", 0},
        {"class A { A& operator=(const A&) = delete; bool operator==(const A&) const = default; A(const A&) = delete; };",
         3},
        {"class A { struct Inner { void one(); void two(); }; void three(); template <typename T> void four(T t); };", 2},
        {"class A { A() : m_a(make()), m_b{2} {} using B = int; friend void swap(A&, A&); enum class E { x }; int m_a, m_b; };",
         1},
        {"class A { // void notCounted();\n void counted(); const char* text = \"void f();\"; };", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(sizeOf(c.source, QStringLiteral("A")), c.functions);
    }
    EXPECT_EQ(sizeOf("class A { struct Inner { void one(); void two(); }; };", QStringLiteral("Inner")), 2);
    EXPECT_EQ(sizeOf("enum class A { one, two };", QStringLiteral("A")), -1);
}

TEST(ClassSize, NoClassInTheSourceGrowsPastItsLimit)
{
    QStringList tooLarge;
    QMap<QString, int> seen;
    const QStringList unreadable = eachCppSource(QStringLiteral("src"), [&](const QString& path, const QString& text) {
        for (const ClassSize& size : classSizes(text)) {
            seen[size.name] = std::max(seen.value(size.name), size.memberFunctions);
            const int limit = stillTooLarge().value(size.name, mostMemberFunctions);
            if (size.memberFunctions > limit)
                tooLarge << QStringLiteral("%1 (%2): %3 > %4").arg(size.name, path).arg(size.memberFunctions).arg(limit);
        }
    });
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u", ").toStdString();
    EXPECT_TRUE(tooLarge.isEmpty()) << tooLarge.join(u'\n').toStdString();
    // A listed class that came within the limit leaves the list.
    for (auto it = stillTooLarge().cbegin(); it != stillTooLarge().cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_GT(seen.value(it.key()), mostMemberFunctions);
    }
}

} // namespace
} // namespace qm::test
