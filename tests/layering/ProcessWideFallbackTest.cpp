// SPDX-License-Identifier: GPL-3.0-or-later
// An object's dependencies name what it works with. One that takes the
// process-wide instance when a dependency was left out
// (`m_deps.history ? *m_deps.history : HistoryStore::shared()`) hides from its
// root and from its tests which object it really uses; the root hands it in,
// and a missing one is a wiring fault (base/RequiredCollaborator.h). The
// fallbacks outside the roots are counted, and the count may only fall.
#include "layering/CodeOnly.h"
#include "layering/CompositionRoots.h"
#include "layering/CppSources.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

namespace qm::test {
namespace {

// The fallbacks today, nearly all of them to the standard user defaults and
// the system clock, in view models and controllers made before their areas
// had roots. Lower it with each change that hands one in; never raise it.
constexpr int mostFallbacks = 8;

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

TEST(ProcessWideFallback, FallbacksOutsideTheCompositionRootsOnlyFall)
{
    QStringList fallbacks;
    const QStringList unreadable = eachCppSource(QStringLiteral("src"), [&](const QString& path, const QString& text) {
        if (isCompositionRoot(path))
            return;
        for (int line : codeLinesMatching(text, fallback()))
            fallbacks << QStringLiteral("%1:%2").arg(path).arg(line);
    });
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u", ").toStdString();
    EXPECT_LE(fallbacks.size(), mostFallbacks) << fallbacks.join(u'\n').toStdString();
}

} // namespace
} // namespace qm::test
