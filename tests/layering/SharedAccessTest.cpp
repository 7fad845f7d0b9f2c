// SPDX-License-Identifier: GPL-3.0-or-later
// A collaborator reaches an object through its area's composition root (the
// `<Area>Objects` classes and `wire<Area>` functions) or its constructor, not
// through a process-wide `shared()` accessor: a reader then sees in one place
// how an area is put together, and a test hands it fakes. The accessors that
// stay are defined and called in the roots; the calls elsewhere are counted,
// and the count may only fall.
#include "layering/CodeOnly.h"
#include "layering/CompositionRoots.h"
#include "layering/CppSources.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

namespace qm::test {
namespace {

// Calls of a `shared()` accessor outside the roots. Lower it with each change
// that takes calls away; never raise it.
constexpr int mostCallsOutsideRoots = 29;

// The lines (1-based) of a C++ text that call a `shared()` accessor; the
// accessor's own definition ("Foo& Foo::shared()") is not a call.
QList<int> sharedCallLines(const QString& source)
{
    static const QRegularExpression call(QStringLiteral(R"(\b\w+\s*::\s*shared\s*\(\s*\))"));
    static const QRegularExpression definition(
        QStringLiteral(R"(^\s*(static\s+)?(const\s+)?[\w:<>]+\s*[&*]\s*\w+\s*::\s*shared\s*\(\s*\)\s*(const\s*)?(\{.*)?$)"));
    QList<int> lines;
    const QStringList text = codeOnly(source).split(u'\n');
    for (int i = 0; i < text.size(); ++i) {
        auto matches = call.globalMatch(text[i]);
        int count = 0;
        while (matches.hasNext()) {
            matches.next();
            ++count;
        }
        if (count == 1 && definition.match(text[i]).hasMatch())
            count = 0;
        for (int n = 0; n < count; ++n)
            lines << i + 1;
    }
    return lines;
}

TEST(SharedAccess, TheCheckCountsCallsAndNotTheAccessorsDefinition)
{
    const struct {
        const char* line;
        int calls;
    } cases[] = {
        {"    HistoryStore::shared().items();", 1},
        {"    auto& a = Appearance :: shared ();", 1},
        {"    use(UserDefaults::shared(), ProductHealth::shared());", 2},
        {"HistoryStore& HistoryStore::shared()", 0},
        {"const Appearance* Appearance::shared() const {", 0},
        {"static ProductHealth& ProductHealth::shared()", 0},
        {"    // HistoryStore::shared() is what the root hands in", 0},
        {"    log(\"Appearance::shared()\");", 0},
        {"    store.sharedItems();", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString source = QStringLiteral("void f()\n{\n%1\n}\n").arg(QString::fromUtf8(c.line));
        EXPECT_EQ(sharedCallLines(source).size(), c.calls);
    }
    EXPECT_TRUE(isCompositionRoot(QStringLiteral("src/speech/SpeechObjects.cpp")));
    EXPECT_TRUE(isCompositionRoot(QStringLiteral("src/link/LinkWiring.cpp")));
    EXPECT_FALSE(isCompositionRoot(QStringLiteral("src/app/view/mainwindow/WindowJobs.cpp")));
}

TEST(SharedAccess, CallsOutsideTheCompositionRootsOnlyFall)
{
    QStringList calls;
    const QStringList unreadable = eachCppSource(QStringLiteral("src"), [&](const QString& path, const QString& text) {
        if (isCompositionRoot(path))
            return;
        for (int line : sharedCallLines(text))
            calls << QStringLiteral("%1:%2").arg(path).arg(line);
    });
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u", ").toStdString();
    EXPECT_LE(calls.size(), mostCallsOutsideRoots) << calls.join(u'\n').toStdString();
}

} // namespace
} // namespace qm::test
