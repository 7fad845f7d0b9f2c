// SPDX-License-Identifier: GPL-3.0-or-later
// An object's dependencies name what it works with. One that takes the
// process-wide instance when a dependency was left out
// (`m_deps.history ? *m_deps.history : HistoryStore::shared()`) hides from its
// root and from its tests which object it really uses; the root hands it in,
// and a missing one is a wiring fault (base/RequiredCollaborator.h). Outside
// the roots only the fallbacks listed below stay, each with why.
#include "layering/CodeOnly.h"
#include "layering/CompositionRoots.h"
#include "layering/CppSources.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <iterator>

namespace qm::test {
namespace {

// The fallbacks that stay, each with why. An entry allows its file's
// fallbacks to the accessor it names; every other fallback outside the roots
// fails, and so does an entry that no longer matches (the list stays true).
struct AllowedFallback {
    const char* path;
    const char* accessor;
    const char* why;
};
const AllowedFallback allowedFallbacks[] = {
    {"src/core/UILanguage.cpp", "QLocale::system",
     "Qt's own reading of the system locale, a value a test may replace; not an object of ours"},
    {"src/speech/voice/QuillmarshSpeechSynthesizerStream.cpp", "SpeechSynthesisRoute::system",
     "a choice between two route values, not a collaborator"},
    {"src/speech/server/QwenSpeechSidecarManager.cpp", "ProcSocketTables::system",
     "the kernel's socket tables, one per machine with nothing behind them; tests hand in their own"},
    {"src/models/adaptive/MacHardwareScan.cpp", "SystemResourceProbe::system",
     "the machine's own probe, one per machine with nothing behind it; tests hand in their own"},
    {"src/platform/http/HttpClient.cpp", "Clock::system",
     "the platform client's value configuration, which every caller below the roots fills; tests hand in their own clock"},
};

// The alternative of a conditional that is a process-wide accessor:
// `? … : Type::shared()`, `standard()` or `system()`, taken by reference,
// pointer or value.
const QRegularExpression& fallback()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(\?[^;?]*:\s*[&*]?\s*(\w+\s*::\s*)+(shared|standard|system)\s*\(\s*\))"));
    return pattern;
}

TEST(ProcessWideFallback, TheCheckFindsAFallbackAndNotAPlainCall)
{
    const struct {
        const char* line;
        bool fallback;
    } cases[] = {
        {"    HistoryStore& history = m_deps.history ? *m_deps.history : HistoryStore::shared();", true},
        {"    , m_defaults(env.defaults ? *env.defaults : UserDefaults::standard())", true},
        {"    return clock ? *clock : Clock::system();", true},
        {"    context.package = env.package ? env.package : &ApplicationPackage::shared();", true},
        {"    UserDefaults& defaults = UserDefaults::standard();", false},
        {"    const int n = ready ? count : 0;", false},
        {"    // a missing clock ? it takes Clock::system()", false},
        {"    log(ready ? \"x\" : \"Clock::system()\");", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString source = QStringLiteral("void f()\n{\n%1\n}\n").arg(QString::fromUtf8(c.line));
        EXPECT_EQ(codeLinesMatching(source, fallback()).size(), c.fallback ? 1 : 0);
    }
}

// The accessor a fallback line takes ("Clock::system"), or an empty text.
QString accessorOf(const QString& code)
{
    static const QRegularExpression accessor(QStringLiteral(R"((\w+)\s*::\s*(shared|standard|system)\s*\(\s*\)$)"));
    const QRegularExpressionMatch found = accessor.match(fallback().match(code).captured(0));
    return found.hasMatch() ? found.captured(1) + QStringLiteral("::") + found.captured(2) : QString();
}

bool isAllowed(const QString& path, const QString& accessor, QSet<int>& used)
{
    for (int i = 0; i < int(std::size(allowedFallbacks)); ++i) {
        if (path == QLatin1String(allowedFallbacks[i].path) && accessor == QLatin1String(allowedFallbacks[i].accessor)) {
            used.insert(i);
            return true;
        }
    }
    return false;
}

TEST(ProcessWideFallback, OnlyTheListedFallbacksStayOutsideTheCompositionRoots)
{
    QStringList fallbacks;
    QSet<int> used;
    const QStringList unreadable = eachCppSource(QStringLiteral("src"), [&](const QString& path, const QString& text) {
        if (isCompositionRoot(path))
            return;
        const QStringList lines = codeOnly(text).split(u'\n');
        for (int line : codeLinesMatching(text, fallback())) {
            const QString accessor = accessorOf(lines.value(line - 1));
            if (!isAllowed(path, accessor, used))
                fallbacks << QStringLiteral("%1:%2 (%3)").arg(path).arg(line).arg(accessor);
        }
    });
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u", ").toStdString();
    EXPECT_TRUE(fallbacks.isEmpty()) << "hand these in from the root instead:\n"
                                     << fallbacks.join(u'\n').toStdString();
    for (int i = 0; i < int(std::size(allowedFallbacks)); ++i)
        EXPECT_TRUE(used.contains(i)) << allowedFallbacks[i].path << " no longer falls back to " << allowedFallbacks[i].accessor
                                      << ": remove its entry";
}

} // namespace
} // namespace qm::test
