// SPDX-License-Identifier: GPL-3.0-or-later
// Long work in the application runs on a pool its owner holds (base/WorkPool),
// which stops it on quit and delivers only to an owner that lives: never on
// Qt's global pool (`QThreadPool::globalInstance()`, `QtConcurrent::run`),
// whose threads also draw the window, never on a QThread of its own, and
// never on a thread let go with detach(), which outlives whatever it touches.
// The hand-written threads beside the pools (`std::async`, `std::thread`,
// `std::jthread`) stay only where the list below says why, and only as many
// as it counts. A fixture table shows what the check counts as each shape.
#include "layering/CodeOnly.h"
#include "layering/CppSources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <iterator>
#include <utility>

namespace qm::test {
namespace {

// Each shape of work started beside the owner's pool, by the name the list
// below gives it.
const QList<std::pair<QString, QRegularExpression>>& startShapes()
{
    // Built once, on the first call, and handed out by reference, so the patterns are not compiled
    // again for each line. A qualified name such as std::thread::hardware_concurrency() starts
    // nothing, which is why (?!\s*::) follows the thread types. In the QThread pattern a single
    // colon stands for a base-class clause: (?<!:) rejects the second colon of "::QThread". The
    // std::async pattern wants an opening parenthesis right after the name, which leaves
    // std::async_like(job) out.
    static const QList<std::pair<QString, QRegularExpression>> shapes{
        {QStringLiteral("Qt's global pool"),
         QRegularExpression(QStringLiteral(R"(QThreadPool\s*::\s*globalInstance\s*\(|QtConcurrent\s*::\s*run\s*\()"))},
        {QStringLiteral("a QThread of its own"),
         QRegularExpression(QStringLiteral(
             R"(QThread\s*::\s*create\s*\(|\bnew\s+QThread\b|(?<!:):\s*(?:public\s+)?QThread\b(?!\s*::))"))},
        {QStringLiteral("detach"), QRegularExpression(QStringLiteral(R"(\.\s*detach\s*\(\s*\))"))},
        {QStringLiteral("std::async"), QRegularExpression(QStringLiteral(R"(\bstd\s*::\s*async\s*\()"))},
        {QStringLiteral("std::thread"), QRegularExpression(QStringLiteral(R"(\bstd\s*::\s*thread\b(?!\s*::))"))},
        {QStringLiteral("std::jthread"), QRegularExpression(QStringLiteral(R"(\bstd\s*::\s*jthread\b(?!\s*::))"))},
    };
    return shapes;
}

// The shapes a C++ text's code takes, by shape, with the lines (1-based)
// that take them.
QMap<QString, QList<int>> startsIn(const QString& source)
{
    // A shape gets its key with its first match, so a shape the text does not take is absent
    // rather than mapped to an empty list. The keys come out sorted by name, whatever the order in
    // startShapes().
    QMap<QString, QList<int>> starts;
    // Comments and string contents must go before the patterns run, or a mention of std::thread in
    // a comment would count as a start. The line numbers are indexes into this split, so they fit
    // the source only while codeOnly keeps its line breaks.
    const QStringList code = codeOnly(source).split(u'\n');
    for (int i = 0; i < code.size(); ++i) {
        // There is no break after a match: one line can take several shapes, as
        // "std::thread(...).detach();" counts under both "detach" and "std::thread".
        for (const auto& [name, pattern] : startShapes()) {
            // A line is added once per shape however often the shape occurs in it, so the results
            // count lines, not threads. AllowedStart::lines counts the same way.
            if (pattern.match(code[i]).hasMatch())
                starts[name] << i + 1;
        }
    }
    return starts;
}

// Checks the patterns themselves. This matters most for Qt's global pool and a QThread of its own:
// they have no rows in allowedStarts, so if their patterns stopped matching, the scan of src would
// still pass and only these cases would fail.
TEST(WorkThreads, TheCheckFindsEachShapeInCodeOnly)
{
    const struct {
        const char* line;
        // Compared with the sorted keys of a QMap, so several shapes must be written in that
        // order: "detach" before "std::thread". An empty list means the line must count as no
        // start at all.
        QStringList shapes;
    } cases[] = {
        {"    QThreadPool::globalInstance()->start([] {});", {"Qt's global pool"}},
        {"    QThreadPool :: globalInstance ()->start(job);", {"Qt's global pool"}},
        {"    auto future = QtConcurrent::run([] { return 1; });", {"Qt's global pool"}},
        {"    QThread* worker = QThread::create([this] { scan(); });", {"a QThread of its own"}},
        {"    auto* worker = new QThread(this);", {"a QThread of its own"}},
        {"class Scanner : public QThread {", {"a QThread of its own"}},
        {"    std::thread([this] { work(); }).detach();", {"detach", "std::thread"}},
        {"    }).detach();", {"detach"}},
        {"    m_thread.detach ( );", {"detach"}},
        {"    auto done = std::async(std::launch::async, [] { return scan(); });", {"std::async"}},
        {"    std::thread reader([this] { read(); });", {"std::thread"}},
        {"    m_worker = std::jthread([this](std::stop_token stop) { run(stop); });", {"std::jthread"}},
        {"    std::vector<std::jthread> threads;", {"std::jthread"}},
        {"    m_pool.start(this, [](std::stop_token) {}, [] {});", {}},
        {"    QThreadPool pool; pool.start(job);", {}},
        {"    const int n = std::max(2, QThread::idealThreadCount());", {}},
        {"    const unsigned cores = std::thread::hardware_concurrency();", {}},
        {"    std::this_thread::sleep_for(std::chrono::milliseconds(1));", {}},
        {"    auto later = std::async_like(job);", {}},
        {"    // std::thread(run).detach() would outlive the store", {}},
        {"    log(\"QThreadPool::globalInstance() is not used\");", {}},
        {"    detachFromParent();", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString source = QStringLiteral("void f()\n{\n%1\n}\n").arg(QString::fromUtf8(c.line));
        const QMap<QString, QList<int>> starts = startsIn(source);
        EXPECT_EQ(QStringList(starts.keys()), c.shapes);
        // Comparing with the whole list also shows that the line is counted once and that the
        // lines around it take no shape. For a case without shapes the map is empty and nothing
        // runs here.
        for (const QList<int>& lines : starts)
            EXPECT_EQ(lines, QList<int>{3});
    }
}

// The starts that stay: the file, the shape, how many of its lines take it,
// and why. A file that takes a shape more or less often than its row says
// fails, and so does a file that takes a shape no row names; Qt's global pool
// and a QThread of its own have no rows.
struct AllowedStart {
    // Compared as a whole with the path eachCppSource hands over, so it starts at "src/" and a
    // renamed or moved file needs its row changed.
    const char* path;
    // Must be spelled exactly as a name in startShapes(); a row with another spelling matches
    // nothing and fails as unused.
    const char* shape;
    // An exact count, not an upper limit, and at least 1: a shape that no line takes never reaches
    // the comparison.
    int lines;
    // No check reads it; it tells whoever changes a row what ends the thread.
    const char* why;
};
// The destructor of std::jthread requests a stop and then joins. Members are destroyed in reverse
// order of declaration, so what the thread uses has to be declared before it to still be there
// during the join.
constexpr const char* heldAndJoined = "a std::jthread its object holds, stopped and joined when the object goes";
// A local std::jthread is joined on every way out of its scope, an early return or an exception
// included, so it may refer to locals declared before it.
constexpr const char* joinedInCall = "a std::jthread of one call, joined before the call returns";
// This holds for a future that std::async returned for a thread of its own: its destructor blocks
// until the work ends. A result that is not kept therefore blocks in the very statement that
// started it.
constexpr const char* ownFuture = "a std::async future, which waits for its thread when it goes: the work ends before its caller";
// The log's writer serves threads that log during static destruction, after
// any owner could join it; exit waits for it only through the bounded drains,
// so a stalled disk cannot hang the exit.
constexpr const char* logWriter = "the log's writer outlives every owner that could join it";
// One row for each pair of file and shape: QuillmarshLog.cpp has one for "detach" and one for
// "std::thread", and a header that declares a thread is counted apart from the source file that
// starts it. Were a pair listed twice, the later row's count would win. The order of the rows
// means nothing to the check.
const AllowedStart allowedStarts[] = {
    {"src/app/view/mainwindow/WindowJobs.cpp", "std::jthread", 1, heldAndJoined},
    {"src/app/view/mainwindow/WindowJobs.h", "std::jthread", 1, heldAndJoined},
    {"src/app/view/mainwindow/WindowStartupTask.cpp", "std::jthread", 1, heldAndJoined},
    {"src/app/view/mainwindow/WindowStartupTask.h", "std::jthread", 1, heldAndJoined},
    {"src/app/view/settings/CancellableGigaAMLoad.cpp", "std::jthread", 1, joinedInCall},
    {"src/app/view/settings/SpeechPackProbe.cpp", "std::async", 1, ownFuture},
    {"src/assistant/chat/AssistantAttachmentImports.cpp", "std::jthread", 1, heldAndJoined},
    {"src/assistant/chat/AssistantAttachmentImports.h", "std::jthread", 1, heldAndJoined},
    {"src/assistant/chat/AssistantModelConsent.cpp", "std::jthread", 2, heldAndJoined},
    {"src/assistant/chat/AssistantStore.h", "std::jthread", 1, heldAndJoined},
    {"src/assistant/chat/AssistantStoreSend.cpp", "std::jthread", 1, heldAndJoined},
    {"src/base/InShares.h", "std::jthread", 1, heldAndJoined},
    {"src/base/SerialWorkQueue.cpp", "detach", 1,
     "a queue destroyed on its own thread (its last owner let go inside one of its items) cannot join itself; the thread has been told to stop, touches only the shared state and ends with the current item"},
    {"src/base/SerialWorkQueue.h", "std::jthread", 1, heldAndJoined},
    {"src/core/QuillmarshLog.cpp", "detach", 1, logWriter},
    {"src/core/QuillmarshLog.cpp", "std::thread", 2, logWriter},
    {"src/library/HistoryStore.h", "std::jthread", 1, heldAndJoined},
    {"src/library/HistoryStoreFirstLoad.cpp", "std::jthread", 1, heldAndJoined},
    {"src/library/LibraryEmbeddingIndexer.cpp", "std::jthread", 1, heldAndJoined},
    {"src/library/LibraryEmbeddingIndexer.h", "std::jthread", 1, heldAndJoined},
    {"src/library/LibraryRemoval.cpp", "std::jthread", 1, joinedInCall},
    {"src/library/LiteralCandidates.cpp", "std::jthread", 1, joinedInCall},
    {"src/library/internal/FileStampPrefetch.h", "std::jthread", 1, heldAndJoined},
    {"src/library/internal/FolderLoad.cpp", "std::async", 1, ownFuture},
    {"src/library/internal/FolderSyncs.cpp", "std::jthread", 1, joinedInCall},
    {"src/library/internal/IndexRecordReads.cpp", "std::async", 1, ownFuture},
    {"src/library/internal/IndexSegmentWriter.cpp", "std::async", 2, ownFuture},
    {"src/library/internal/RecordReadAhead.h", "std::jthread", 1, heldAndJoined},
    {"src/library/internal/SharesAhead.cpp", "std::jthread", 1, heldAndJoined},
    {"src/library/internal/SharesAhead.h", "std::jthread", 1, heldAndJoined},
    {"src/library/internal/SpreadOverThreads.h", "std::async", 1, ownFuture},
    {"src/llm/MLXEngine.cpp", "std::jthread", 3,
     "the engine's idle timer, a std::jthread it holds, stopped and joined when it goes"},
    {"src/llm/MLXEngine.cpp", "std::thread", 3, "the engine's helpers, joined by its destructor"},
    {"src/models/RegionalInstallFlights.cpp", "std::thread", 1,
     "the flight's progress forwarder, joined before the flight ends"},
    {"src/platform/FileUserDefaults.cpp", "std::jthread", 1, heldAndJoined},
    {"src/platform/FileUserDefaults.h", "std::jthread", 1, heldAndJoined},
    {"src/platform/process/internal/ChildOutputPipe.cpp", "std::thread", 1,
     "the child's output reader, joined when the pipe stops"},
    {"src/platform/process/internal/ChildOutputPipe.h", "std::thread", 1,
     "the child's output reader, joined when the pipe stops"},
    {"src/resources/internal/LinuxResourcePressureSignals.cpp", "std::jthread", 1, heldAndJoined},
    {"src/resources/internal/LinuxResourcePressureSignals.h", "std::jthread", 1, heldAndJoined},
    {"src/services/adaptive/AdaptiveSetupScans.cpp", "std::async", 1, ownFuture},
    {"src/services/media/DownloadDeadline.cpp", "std::jthread", 1, heldAndJoined},
    {"src/services/media/DownloadDeadline.h", "std::jthread", 1, heldAndJoined},
    {"src/services/media/helper/HelperInstall.cpp", "std::async", 1, ownFuture},
    {"src/services/media/VideoDownloadController.cpp", "std::jthread", 1, heldAndJoined},
    {"src/services/media/VideoDownloadController.h", "std::jthread", 1, heldAndJoined},
    {"src/services/sources/HelperChannelBatchController.cpp", "std::async", 1, ownFuture},
    {"src/services/sources/HelperChannelBatchController.cpp", "std::jthread", 1, heldAndJoined},
    {"src/services/sources/HelperChannelBatchController.h", "std::jthread", 1, heldAndJoined},
    {"src/services/transcription/LinkTranscriptionService.cpp", "std::async", 1, ownFuture},
    {"src/services/transcription/WhisperModelHostEngine.cpp", "std::jthread", 2, joinedInCall},
    {"src/services/transcription/WhisperModelPreparation.cpp", "std::jthread", 1, heldAndJoined},
    {"src/services/transcription/WhisperModelPreparation.h", "std::jthread", 1, heldAndJoined},
    {"src/services/view/transcribe/LocalSnapshotReceiver.cpp", "std::jthread", 1, heldAndJoined},
    {"src/services/view/transcribe/LocalSnapshotReceiver.h", "std::jthread", 1, heldAndJoined},
    {"src/services/view/transcribe/ServiceSpeechModelDownload.cpp", "std::jthread", 1, heldAndJoined},
    {"src/services/view/transcribe/ServiceSpeechModelDownload.h", "std::jthread", 1, heldAndJoined},
    {"src/speech/diarization/DiarizationServicePreparation.cpp", "std::async", 1, ownFuture},
    {"src/speech/dubbing/DubbingService.cpp", "std::jthread", 1, heldAndJoined},
    {"src/speech/dubbing/DubbingService.h", "std::jthread", 1, heldAndJoined},
    {"src/speech/server/QwenSpeechRuntimeInstaller.cpp", "std::jthread", 1, heldAndJoined},
    {"src/speech/server/QwenSpeechRuntimeInstaller.h", "std::jthread", 1, heldAndJoined},
    {"src/speech/system/AppleSpeechEngine.cpp", "std::jthread", 5,
     "threads of one call and of the download it holds, each joined when its holder goes"},
    {"src/speech/system/AppleSpeechEngine.h", "std::jthread", 1, heldAndJoined},
    {"src/speech/translation/AppleTranslator.cpp", "std::jthread", 1, heldAndJoined},
    {"src/speech/translation/AppleTranslator.h", "std::jthread", 1, heldAndJoined},
    {"src/speech/voice/QuillmarshSpeechSynthesizer.cpp", "std::jthread", 1, heldAndJoined},
    {"src/speech/voice/QuillmarshSpeechSynthesizer.h", "std::jthread", 1, heldAndJoined},
    {"src/speech/voice/internal/QwenStreamProducer.h", "std::jthread", 1, heldAndJoined},
    {"src/translation/jobs/TranslationEPUBRun.cpp", "std::jthread", 1, joinedInCall},
};

// Compares the tree with the table in both directions. The scan catches starts that no row covers
// and counts that differ; the loop at the end catches rows that nothing matched. Both are needed:
// a file whose last std::jthread goes has no such key in startsIn's result, so the scan alone
// would not notice its stale row.
TEST(WorkThreads, OnlyTheListedThreadsStartBesideTheOwnersPool)
{
    // Collected over the whole scan and checked once after it, so one run names every file that
    // differs.
    QStringList faults;
    // Indexes into allowedStarts of the rows that matched some file.
    QSet<int> used;
    int files = 0;
    const QStringList unreadable = eachCppSource(QStringLiteral("src"), [&](const QString& path, const QString& text) {
        ++files;
        const QMap<QString, QList<int>> starts = startsIn(text);
        for (auto start = starts.begin(); start != starts.end(); ++start) {
            // Stays 0 when no row names this file and shape. A shape in the map has at least one
            // line, so 0 never equals its count and an unlisted start becomes a fault.
            int allowed = 0;
            for (int i = 0; i < int(std::size(allowedStarts)); ++i) {
                if (path == QLatin1String(allowedStarts[i].path) && start.key() == QLatin1String(allowedStarts[i].shape)) {
                    // Marked before the counts are compared: a row with the wrong count is
                    // reported as a fault only, not also as a row to remove.
                    used.insert(i);
                    allowed = allowedStarts[i].lines;
                }
            }
            // Fewer lines fail as well as more. With a row of 2, a file down to one line is a
            // fault until the row is lowered, so the spare count cannot cover a new thread later.
            if (start.value().size() == allowed)
                continue;
            QStringList lines;
            for (int line : start.value())
                lines << QString::number(line);
            faults << QStringLiteral("%1:%2 takes %3 on %4 lines where allowedStarts (tests/layering/WorkThreadsTest.cpp) "
                                     "allows %5: run new work on the owner's WorkPool, and lower the row when one goes")
                          .arg(path, lines.join(u','), start.key())
                          .arg(start.value().size())
                          .arg(allowed);
        }
    });
    // A file that could not be read was not searched, so an empty list of faults would say nothing
    // about it.
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u", ").toStdString();
    // A scan that reached no files or only a few would find no faults either; the floor keeps that
    // from passing for a clean tree.
    EXPECT_GT(files, 100);
    EXPECT_THAT(faults, ::testing::IsEmpty());
    // Reads what the scan put into used, so it has to come after it. A row fails here when its
    // file is gone, was renamed, or no longer takes the shape on any line.
    for (int i = 0; i < int(std::size(allowedStarts)); ++i)
        EXPECT_TRUE(used.contains(i)) << allowedStarts[i].path << " no longer takes " << allowedStarts[i].shape
                                      << ": remove its row from allowedStarts (tests/layering/WorkThreadsTest.cpp)";
}

} // namespace
} // namespace qm::test
