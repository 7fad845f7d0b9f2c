// SPDX-License-Identifier: GPL-3.0-or-later
// A collaborator reaches an object through its area's composition root (the
// `<Area>Objects` classes and `wire<Area>` functions) or its constructor, not
// through a process-wide accessor (`shared()`, `UserDefaults::standard()`,
// `Clock::system()`, `FileManager::desktop()`, ...): a reader then sees in
// one place how an area is put together, and a test hands it fakes. The
// accessors that stay are called in the roots, each root only those its list
// (RootAccessors.cpp) names with why; the `shared()` calls elsewhere are
// counted, and the count may only fall.
#include "layering/CompositionRoots.h"
#include "layering/CppSources.h"
#include "layering/ProcessWideCalls.h"
#include "layering/RootAccessors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <QStringList>

namespace qm::test {
namespace {

// Calls of a `shared()` accessor outside the roots, exactly. Lower it with
// each change that takes calls away; never raise it.
constexpr int mostCallsOutsideRoots = 26;

QList<int> sharedCallLines(const QString& source)
{
    QList<int> lines;
    for (const ProcessWideCall& call : processWideCalls(source)) {
        if (call.accessor.endsWith(QStringLiteral("::shared")))
            lines << call.line;
    }
    return lines;
}

TEST(SharedAccess, TheCheckFindsAccessorCallsAndNotTheAccessorsDefinition)
{
    const struct {
        const char* line;
        QStringList accessors;
    } cases[] = {
        {"    HistoryStore::shared().items();", {"HistoryStore::shared"}},
        {"    auto& a = Appearance :: shared ();", {"Appearance::shared"}},
        {"    use(UserDefaults::shared(), ProductHealth::shared());", {"UserDefaults::shared", "ProductHealth::shared"}},
        {"    qm::UserDefaults::standard().flush(std::chrono::seconds(2));", {"UserDefaults::standard"}},
        {"    wireMedia(http, UsageTelemetry::FailureBox::shared());", {"UsageTelemetry::FailureBox::shared"}},
        {"    FileManager::desktop().revealFile(path);", {"FileManager::desktop"}},
        {"    post(title, NotificationCenter::current(), clock);", {"NotificationCenter::current"}},
        {"    deps.clock = &Clock::system();", {"Clock::system"}},
        {"HistoryStore& HistoryStore::shared()", {}},
        {"const Appearance* Appearance::shared() const {", {}},
        {"static ProductHealth& ProductHealth::shared()", {}},
        {"std::shared_ptr<SystemSounds> SystemSounds::desktop()", {}},
        {"FileManager& FileManager::desktop()", {}},
        {"    // HistoryStore::shared() is what the root hands in", {}},
        {"    log(\"Appearance::shared()\");", {}},
        {"    store.sharedItems();", {}},
        {"    if (QThread::currentThread() == owner) Clock::systemTime();", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString source = QStringLiteral("void f()\n{\n%1\n}\n").arg(QString::fromUtf8(c.line));
        QStringList found;
        for (const ProcessWideCall& call : processWideCalls(source)) {
            EXPECT_EQ(call.line, 3);
            found << call.accessor;
        }
        EXPECT_EQ(found, c.accessors);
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
    // The ceiling stays at the count: a change that takes calls away lowers
    // it, so that the next new call fails instead of filling the gap.
    EXPECT_GE(calls.size(), mostCallsOutsideRoots)
        << "fewer shared() calls than the ceiling: lower mostCallsOutsideRoots to " << calls.size();
}

const char* const listName = "allowedRootAccessors (tests/layering/RootAccessors.cpp)";

// What is wrong with the roots among `sources` (path to text) against the
// lists `allowed`: a call its root's list does not name, and a row whose root
// no longer calls its accessor.
QStringList rootAccessorFaults(const QMap<QString, QString>& sources, std::span<const RootAccessor> allowed)
{
    QStringList faults;
    QSet<qsizetype> used;
    for (auto source = sources.begin(); source != sources.end(); ++source) {
        if (!isCompositionRoot(source.key()))
            continue;
        for (const ProcessWideCall& call : processWideCalls(source.value())) {
            bool listed = false;
            for (qsizetype i = 0; i < qsizetype(allowed.size()); ++i) {
                if (source.key() == QLatin1String(allowed[i].root) && call.accessor == QLatin1String(allowed[i].accessor)) {
                    used.insert(i);
                    listed = true;
                }
            }
            if (!listed)
                faults << QStringLiteral("%1:%2 calls %3(), which its root's list does not name: hand the object in "
                                         "from the module that owns it, or add {\"%1\", \"%3\", why} to %4")
                              .arg(source.key()).arg(call.line).arg(call.accessor, QLatin1String(listName));
        }
    }
    for (qsizetype i = 0; i < qsizetype(allowed.size()); ++i) {
        if (!used.contains(i))
            faults << QStringLiteral("%1 no longer calls %2(): remove its row from %3")
                          .arg(QLatin1String(allowed[i].root), QLatin1String(allowed[i].accessor), QLatin1String(listName));
    }
    return faults;
}

TEST(SharedAccess, TheRootCheckFindsANewCallAndAListedOneThatWent)
{
    const RootAccessor lists[] = {
        {"src/speech/SpeechWiring.cpp", "UserDefaults::standard", "the settings file"},
        {"src/speech/SpeechWiring.cpp", "Clock::system", "the wall clock"},
    };
    const QString listed = QStringLiteral("void wireSpeech()\n{\n    deps.defaults = &UserDefaults::standard();\n"
                                          "    deps.clock = &Clock::system();\n}\n");
    const struct {
        const char* what;
        QMap<QString, QString> sources;
        QStringList faults;
    } cases[] = {
        {"every call on its root's list", {{"src/speech/SpeechWiring.cpp", listed}}, {}},
        {"a new call in a wiring file",
         {{"src/speech/SpeechWiring.cpp", listed + "void more()\n{\n    use(HttpClient::shared());\n}\n"}},
         {"src/speech/SpeechWiring.cpp:8 calls HttpClient::shared(), which its root's list does not name"}},
        {"a call another root's list names",
         {{"src/speech/SpeechWiring.cpp", listed}, {"src/link/LinkWiring.cpp", "auto& d = UserDefaults::standard();"}},
         {"src/link/LinkWiring.cpp:1 calls UserDefaults::standard(), which its root's list does not name"}},
        {"a listed call that went",
         {{"src/speech/SpeechWiring.cpp", "void wireSpeech()\n{\n    deps.defaults = &UserDefaults::standard();\n}\n"}},
         {"src/speech/SpeechWiring.cpp no longer calls Clock::system(): remove its row"}},
        {"a root that went with its calls", {}, {"no longer calls UserDefaults::standard()", "no longer calls Clock::system()"}},
        {"a call outside the roots is counted, not listed",
         {{"src/speech/SpeechWiring.cpp", listed}, {"src/speech/SpeechEngine.cpp", "use(HttpClient::shared());"}},
         {}},
        {"a call in a comment",
         {{"src/speech/SpeechWiring.cpp", listed + "// the trigger took FileManager::desktop() once\n"}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList faults = rootAccessorFaults(c.sources, lists);
        ASSERT_EQ(faults.size(), c.faults.size()) << faults.join(u'\n').toStdString();
        for (qsizetype i = 0; i < faults.size(); ++i)
            EXPECT_THAT(faults[i].toStdString(), ::testing::HasSubstr(c.faults[i].toStdString()));
    }
}

TEST(SharedAccess, EachRootCallsOnlyTheAccessorsItsListNames)
{
    QMap<QString, QString> roots;
    const QStringList unreadable = eachCppSource(QStringLiteral("src"), [&](const QString& path, const QString& text) {
        if (isCompositionRoot(path))
            roots.insert(path, text);
    });
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u", ").toStdString();
    EXPECT_GT(roots.size(), 40);
    const QStringList faults = rootAccessorFaults(roots, allowedRootAccessors());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace
} // namespace qm::test
