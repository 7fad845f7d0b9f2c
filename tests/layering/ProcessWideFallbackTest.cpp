// SPDX-License-Identifier: GPL-3.0-or-later
// An object's dependencies name what it works with. One that takes the
// process-wide instance when a dependency was left out
// (`m_deps.history ? *m_deps.history : HistoryStore::shared()`,
// `if (!m_env.clock) m_env.clock = &Clock::system();`, a parameter
// `Clock& clock = Clock::system()`) hides from its root and from its tests
// which object it really uses; the root hands it in, and a missing one is a
// wiring fault (base/RequiredCollaborator.h). Only the fallbacks listed below
// stay, each with why, in the roots as everywhere else.
#include "layering/CodeOnly.h"
#include "layering/CppSources.h"
#include "layering/ProcessWideCalls.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <iterator>

namespace qm::test {
namespace {

// The fallbacks that stay, each with why. An entry allows its file's
// fallbacks to the accessor it names; every other fallback fails, and so does
// an entry that no longer matches (the list only shrinks).
struct AllowedFallback {
    const char* path;
    const char* accessor;
    const char* why;
};
// Why most of them stay: the object fills what its caller left out, or a
// parameter has a default, so that callers and tests below the roots need not
// pass one. Each goes when every caller hands its object in.
constexpr const char* unsetMember = "filled when its caller left it out; goes when every caller hands one in";
constexpr const char* defaultArgument = "a parameter's default; goes when every caller passes its own";

const AllowedFallback allowedFallbacks[] = {
    {"src/app/application/LanterwickApp.cpp", "UserDefaults::standard",
     "the application object takes the process's settings file unless a test hands in its own"},
    {"src/app/updates/UpdaterService.cpp", "UserDefaults::standard", unsetMember},
    {"src/assistant/research/AssistantResearchService.h", "Clock::system", defaultArgument},
    {"src/assistant/view/citations/AssistantCitationInspectorModel.h", "Clock::system", defaultArgument},
    {"src/assistant/view/citations/AssistantCitationStripModel.h", "Clock::system", defaultArgument},
    {"src/base/Clock.h", "Clock::system", defaultArgument},
    {"src/base/SerialWorkQueue.h", "Clock::system", defaultArgument},
    {"src/core/ProductHealthReporters.h", "UserDefaults::standard", defaultArgument},
    {"src/core/UILanguage.cpp", "QLocale::system",
     "Qt's own reading of the system locale, a value a test may replace; not an object of ours"},
    {"src/health/view/DiagnosticsSheetModel.cpp", "FileManager::desktop", unsetMember},
    {"src/library/ResultTrash.cpp", "QDir::current",
     "a relative path names a file in the working folder: Qt's value, not an object of ours"},
    {"src/library/view/UndoToastModel.h", "Clock::system", defaultArgument},
    {"src/models/adaptive/AdaptiveSetupController.cpp", "Clock::system", unsetMember},
    {"src/models/adaptive/MacHardwareScan.cpp", "SystemResourceProbe::system",
     "the machine's own probe, one per machine with nothing behind it; tests hand in their own"},
    {"src/platform/LoopbackListenerOwnership.h", "ProcSocketTables::system",
     "the kernel's socket tables, one per machine with nothing behind them; tests hand in their own"},
    {"src/platform/WatchedChildProcess.h", "Clock::system", defaultArgument},
    {"src/platform/http/HttpClient.cpp", "Clock::system",
     "the platform client's value configuration, which every caller below the roots fills; tests hand in their own clock"},
    {"src/services/adaptive/LiveAdaptiveSetupReporting.h", "UserDefaults::standard", defaultArgument},
    {"src/services/listen/PositionLocator.h", "Clock::system", defaultArgument},
    {"src/services/media/LinkDownloader.h", "Clock::system", defaultArgument},
    {"src/services/media/VideoDownloadController.cpp", "FileManager::desktop", unsetMember},
    {"src/services/media/VideoProgressReader.h", "Clock::system", defaultArgument},
    {"src/services/output/TranscriptWriter.cpp", "FileManager::desktop", unsetMember},
    {"src/services/sources/HelperChannelBatchController.cpp", "NotificationCenter::current", unsetMember},
    {"src/services/transcription/LinkTranscriptionService.cpp", "NotificationCenter::current", unsetMember},
    {"src/services/view/DownloadedResultCardModel.cpp", "FileManager::desktop", unsetMember},
    {"src/services/view/transcribe/ActivityCenterModel.cpp", "FileManager::desktop", unsetMember},
    {"src/speech/server/QwenSpeechSidecarManager.cpp", "ProcSocketTables::system",
     "the kernel's socket tables, one per machine with nothing behind them; tests hand in their own"},
    {"src/speech/translation/AppleTranslator.h", "Clock::system", defaultArgument},
    {"src/speech/voice/QuillmarshSpeechSynthesizerStream.cpp", "SpeechSynthesisRoute::system",
     "a choice between two route values, not a collaborator"},
    {"src/speech/voice/SupertonicTTSSpeak.cpp", "Clock::system", unsetMember},
    {"src/translation/jobs/TranslationJobController.cpp", "Clock::system", unsetMember},
    {"src/translation/jobs/TranslationJobController.cpp", "UserDefaults::standard", unsetMember},
    {"src/translation/jobs/TranslationJobController.cpp", "NotificationCenter::current", unsetMember},
    {"src/translation/jobs/TranslationJobController.cpp", "FileManager::desktop", unsetMember},
    {"src/translation/jobs/TranslationJobController.cpp", "ProcessActivity::system", unsetMember},
    {"src/translation/jobs/TranslationResumeStoreFiles.cpp", "QDir::current",
     "a relative path names a file in the working folder: Qt's value, not an object of ours"},
    {"src/translation/view/TranslateViewModel.cpp", "Clock::system", unsetMember},
    {"src/translation/view/TranslationBoxModel.cpp", "UserDefaults::standard", unsetMember},
};

// The shapes of a fallback; each captures the accessor it falls back to.
const QList<QRegularExpression>& fallbackShapes()
{
    const QString accessor = QStringLiteral("(?<accessor>%1)\\s*\\(\\s*\\)").arg(processWideAccessorPattern());
    static const QList<QRegularExpression> shapes{
        // The other alternative of a conditional, on one line; a `::` is no
        // alternative.
        QRegularExpression(QStringLiteral(R"(\?[^;?\n]*(?<!:):(?!:)\s*[&*]?\s*)") + accessor),
        // An unset pointer set to the process-wide object, on the same line
        // or the next.
        QRegularExpression(
            QStringLiteral(R"(\bif\s*\(\s*!?\s*([\w.>\-]+)\s*(?:==\s*nullptr\s*)?\)\s*\{?\s*\1\s*=\s*&\s*)") + accessor),
        // A parameter's default argument, its type and name apart.
        QRegularExpression(QStringLiteral(R"([(,]\s*(?:const\s+)?[\w:<>]+(?:\s+|\s*[&*]\s*)\w+\s*=\s*[&*]?\s*)") + accessor
                           + QStringLiteral(R"(\s*(?=[,)]))")),
    };
    return shapes;
}

struct Fallback {
    int line;
    QString accessor;
};

// The fallbacks of a C++ text's code, at the line of the accessor they take.
QList<Fallback> fallbacks(const QString& source)
{
    const QString code = codeOnly(source);
    QList<Fallback> found;
    for (const QRegularExpression& shape : fallbackShapes()) {
        auto matches = shape.globalMatch(code);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            found << Fallback{lineAt(code, match.capturedStart(u"accessor")), accessorName(match.captured(u"accessor"))};
        }
    }
    return found;
}

TEST(ProcessWideFallback, TheCheckFindsEachShapeOfAFallbackAndNotAPlainCall)
{
    const struct {
        const char* code;
        const char* accessor; // the fallback the code takes, on the text's third line; none if empty
    } cases[] = {
        {"    HistoryStore& history = m_deps.history ? *m_deps.history : HistoryStore::shared();", "HistoryStore::shared"},
        {"    , m_defaults(env.defaults ? *env.defaults : UserDefaults::standard())", "UserDefaults::standard"},
        {"    return clock ? *clock : Clock::system();", "Clock::system"},
        {"    context.package = env.package ? env.package : &ApplicationPackage::shared();", "ApplicationPackage::shared"},
        {"    FileManager& files = m_files ? *m_files : FileManager::desktop();", "FileManager::desktop"},
        {"    return m_env.notifications ? *m_env.notifications : qm::NotificationCenter::current();",
         "NotificationCenter::current"},
        {"    if (!m_env.fileManager) m_env.fileManager = &FileManager::desktop();", "FileManager::desktop"},
        {"    if (!m_env.clock)\n        m_env.clock = &Clock::system();", "Clock::system"},
        {"    if (m_deps->tray == nullptr) {\n        m_deps->tray = &DictationTray::shared();", "DictationTray::shared"},
        {"    explicit SerialWorkQueue(Clock& clock = Clock::system());", "Clock::system"},
        {"    PositionLocator(Clock& clock = Clock::system(), QObject* parent = nullptr);", "Clock::system"},
        {"    void report(const QString& text, const UserDefaults& defaults = UserDefaults::standard());",
         "UserDefaults::standard"},
        {"    Owner(std::shared_ptr<ProcSocketTables> tables = ProcSocketTables::system());", "ProcSocketTables::system"},
        {"    UserDefaults& defaults = UserDefaults::standard();", ""},
        {"    if (!m_env.admittedModelSize) m_env.admittedModelSize = &TranslationModelChoice::admittedOnThisComputer;", ""},
        {"    if (!ready) other = &Clock::system();", ""},
        {"    options.clock = &Clock::system();", ""},
        {"        .transcription = &TranscriptionService::shared(),", ""},
        {"    auto later = [this, clock = Clock::system(), text] {};", ""},
        {"    use(ready ? a : b, qm::Clock::system());", ""},
        {"    const int n = ready ? count : 0;", ""},
        {"    // a missing clock ? it takes Clock::system()", ""},
        {"    log(ready ? \"x\" : \"Clock::system()\");", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QString source = QStringLiteral("void f()\n{\n%1\n}\n").arg(QString::fromUtf8(c.code));
        const QList<Fallback> found = fallbacks(source);
        if (*c.accessor == '\0') {
            EXPECT_TRUE(found.isEmpty()) << found.value(0).accessor.toStdString();
            continue;
        }
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].accessor, QString::fromUtf8(c.accessor));
        EXPECT_EQ(found[0].line, 3 + QString::fromUtf8(c.code).count(u'\n'));
    }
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

TEST(ProcessWideFallback, OnlyTheListedFallbacksStay)
{
    QStringList unlisted;
    QSet<int> used;
    const QStringList unreadable = eachCppSource(QStringLiteral("src"), [&](const QString& path, const QString& text) {
        for (const Fallback& fallback : fallbacks(text)) {
            if (!isAllowed(path, fallback.accessor, used))
                unlisted << QStringLiteral("%1:%2 falls back to %3()").arg(path).arg(fallback.line).arg(fallback.accessor);
        }
    });
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u", ").toStdString();
    EXPECT_TRUE(unlisted.isEmpty()) << "hand these in from the root instead (or, for a value that is no collaborator, "
                                       "list it in allowedFallbacks, tests/layering/ProcessWideFallbackTest.cpp, with why):\n"
                                    << unlisted.join(u'\n').toStdString();
    for (int i = 0; i < int(std::size(allowedFallbacks)); ++i)
        EXPECT_TRUE(used.contains(i)) << allowedFallbacks[i].path << " no longer falls back to " << allowedFallbacks[i].accessor
                                      << "(): remove its entry from allowedFallbacks (tests/layering/ProcessWideFallbackTest.cpp)";
}

} // namespace
} // namespace qm::test
