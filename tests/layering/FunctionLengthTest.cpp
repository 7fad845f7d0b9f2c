// SPDX-License-Identifier: GPL-3.0-or-later
// A function a reader can follow at once has at most 80 lines; a longer one
// does several things and is split by what each part does. The functions that
// are still longer are listed with their length, which may only fall; a
// fixture table shows what the scan takes for a function's body. Tests,
// benchmarks and fuzz targets are read as the product is.
#include "layering/CppSources.h"
#include "layering/FunctionLengths.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

namespace qm::test {
namespace {

constexpr int mostLines = 80;

// The functions over the limit today, by file and name, each with its length:
// lower an entry when a change shortens its function, remove it once the
// function is within the limit, never raise one or add one.
const QMap<QString, int>& stillTooLong()
{
    static const QMap<QString, int> functions{
        {QStringLiteral("src/services/dictation/DictationController.cpp:DictationController::continueTask"), 114},
    };
    return functions;
}

QString described(const QList<FunctionLength>& functions)
{
    QStringList parts;
    for (const FunctionLength& function : functions)
        parts << QStringLiteral("%1@%2:%3").arg(function.name).arg(function.firstLine).arg(function.lines);
    return parts.join(u' ');
}

TEST(FunctionLength, TheScanFindsEachBodyAndItsLines)
{
    const struct {
        const char* source;
        const char* found;
    } cases[] = {
        {"namespace qm {\nint Reader::count() const\n{\n    return 1;\n}\n}\n", "Reader::count@3:3"},
        {"class A {\n  void open() { if (x) { y(); } }\n  int m_a = 0;\n};\n", "open@2:1"},
        {"A::A(int x)\n    : m_a(x), m_b{2}\n{\n  go();\n}\n", "A::A@3:3"},
        {"static const QMap<QString, int> table{\n {\"a\", 1},\n};\nvoid f() {}\n", "f@4:1"},
        {"enum class E { one, two };\nconst auto run = [](int x) {\n  return x;\n};\n", ""},
        {"template <typename T>\nstd::function<void(T)> make(T t)\n{\n  return [t](T) {};\n}\n", "make@3:3"},
        {"bool operator==(const A& a, const A& b)\n{\n  return a.x == b.x;\n}\n", "operator==@2:3"},
        {"void f(QChar c)\n{\n  if (c == u'{' || c == L'}')\n    g(10'000);\n}\nvoid h() {}\n", "f@2:4 h@6:1"},
        {"#define BODY(x) { x; }\n// void commented() {\nvoid f() { const char* t = \"}\"; }\n", "f@3:1"},
        {"extern \"C\" {\nvoid g(void) {}\n}\nnamespace {\nstruct B : C<D> {\n  ~B() override {}\n};\n}\n",
         "g@2:1 ~B@6:1"},
        {"A::~A() noexcept\n{\n}\nauto A::size() const -> int\n{\n  return 0;\n}\n", "A::~A@2:2 A::size@5:3"},
        {"TEST(Reader, Opens)\n{\n}\nTEST_F (ReaderTest , Closes) {\n  go();\n}\nTEST_P(Rows, Each) { go(); }\n",
         "Reader.Opens@2:2 ReaderTest.Closes@4:3 Rows.Each@7:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(described(functionLengths(QString::fromUtf8(c.source))), QString::fromUtf8(c.found));
    }
}

TEST(FunctionLength, NoFunctionInTheSourceGrowsPastItsLimit)
{
    QStringList tooLong;
    QMap<QString, int> seen;
    QStringList unreadable;
    for (const QString& folder : sizedFolders()) {
        unreadable << eachCppSource(folder, [&](const QString& path, const QString& text) {
            for (const FunctionLength& function : functionLengths(text)) {
                const QString key = path + u':' + function.name;
                seen[key] = std::max(seen.value(key), function.lines);
                const int limit = stillTooLong().value(key, mostLines);
                if (function.lines > limit)
                    tooLong << QStringLiteral("%1 (line %2): %3 > %4")
                                   .arg(key).arg(function.firstLine).arg(function.lines).arg(limit);
            }
        });
    }
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u", ").toStdString();
    EXPECT_TRUE(tooLong.isEmpty()) << tooLong.join(u'\n').toStdString();
    // A listed function that came within the limit, or went, leaves the list.
    for (auto it = stillTooLong().cbegin(); it != stillTooLong().cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_GT(seen.value(it.key()), mostLines);
    }
}

} // namespace
} // namespace qm::test
