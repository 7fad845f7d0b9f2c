// SPDX-License-Identifier: GPL-3.0-or-later
// The system engine's language check over noisy copies of real recordings:
// recorded English of five speakers, Spanish and Russian, and the synthetic
// English voices a user may make on purpose, each clean and under the nine
// conditions of NoisyCopies.h. Every file is heard by the recognition the
// app runs, and the table says file by file whether it was kept, kept
// marked as doubtful, or refused, with the figures the check judged. Targets:
// recorded English kept in at least 49 of 50, Spanish and Russian refused in
// at least 19 of 20, and none of them saved as plain English. The synthetic
// voices are tallied beside them (flite's two are the dubbing helper's).
#include "BenchmarkRun.h"
#include "NoisyCopies.h"
#include "speech/system/DecodedSpeechAudioReader.h"
#include "speech/system/PocketsphinxDecoderPool.h"
#include "speech/system/PocketsphinxRecognition.h"
#include "speech/system/PocketsphinxSpeechProvider.h"
#include "speech/system/SpeechAudioStream.h"
#include "support/speech/LibriVox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

namespace qm {
namespace {

using Verdict = PocketsphinxLanguageFit::Verdict;

// What a source is expected to come out as, and the key its verdicts are tallied under: english
// and foreign have targets to meet, while synthetic is only printed.
enum class Kind { english, foreign, synthetic };

struct Source {
    QString name;
    Kind kind;
    // Empty when the source could not be read or synthesised; main leaves out a voice whose
    // samples are empty.
    std::vector<std::int16_t> samples;
};

// Lets the recognition hear samples already in memory, so a noisy copy goes through the same run
// as any other speech stream.
class MemoryStream final : public SpeechAudioStream {
public:
    explicit MemoryStream(std::vector<std::int16_t> samples) : m_samples(std::move(samples)) {}
    // The stop token is ignored, so a stream runs to its end once begun. Each span handed to
    // `take` is a view into m_samples, not a copy.
    void stream(const Take& take, std::stop_token) override
    {
        // Blocks of 4,000 samples, a quarter of a second at 16,000 a second; the min shortens the
        // last one. 10,000 samples go out as 4,000, 4,000 and 2,000, and an empty vector makes no
        // call at all.
        for (std::size_t at = 0; at < m_samples.size(); at += 4000)
            take(std::span(m_samples).subspan(at, std::min<std::size_t>(4000, m_samples.size() - at)));
    }

private:
    std::vector<std::int16_t> m_samples;
};

// Keeps its trailing slash, since file names are appended to it directly.
const QString testData = QStringLiteral("/usr/share/pocketsphinx/test/data/");

// Turns every exception of the reader into an empty vector, so a missing file and an undecodable
// one look the same to the caller and neither ends the run.
std::vector<std::int16_t> read(const QString& path)
{
    try {
        return DecodedSpeechAudioReader().read(path);
    } catch (...) {
        return {};
    }
}

// The recordings one after another, 0.7 s of silence between them.
std::vector<std::int16_t> joined(const std::vector<std::vector<std::int16_t>>& parts)
{
    std::vector<std::int16_t> all;
    for (const std::vector<std::int16_t>& part : parts) {
        // Tests what has been gathered rather than the part's index, so the result never begins
        // with silence. 11,200 zeros are 0.7 s at 16,000 samples a second: parts of 16,000 and
        // 32,000 samples join to 59,200.
        if (!all.empty())
            all.insert(all.end(), 11'200, 0);
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// An empty list means that the LibriVox sentences are not at hand, which main reports as
// unmeasured. The order of the entries matters: main picks the first three by index to build the
// talkers.
std::vector<Source> englishRecordings()
{
    std::vector<std::vector<std::int16_t>> librivox;
    for (const auto& [id, said] : test::librivoxSentences().value_or(std::vector<std::pair<QString, QString>>{}))
        librivox.push_back(read(test::librivoxFolder() + u'/' + id + QStringLiteral(".wav")));
    std::vector<std::vector<std::int16_t>> cards;
    for (const char* id : {"001", "002", "003", "004", "005"})
        cards.push_back(read(testData + QStringLiteral("cards/") + QLatin1String(id) + QStringLiteral(".wav")));
    // Guards the fixed indexes 0 to 4 used below.
    if (librivox.size() < 5)
        return {};
    return {
        {QStringLiteral("librivox-a"), Kind::english, joined({librivox[0], librivox[1], librivox[2]})},
        {QStringLiteral("librivox-b"), Kind::english, joined({librivox[3], librivox[4]})},
        {QStringLiteral("cards"), Kind::english, joined(cards)},
        {QStringLiteral("goforward-numbers-something"), Kind::english,
         joined({bench::noisy::rawSamples(testData + QStringLiteral("goforward.raw")),
                 bench::noisy::rawSamples(testData + QStringLiteral("numbers.raw")),
                 bench::noisy::rawSamples(testData + QStringLiteral("something.raw"))})},
        {QStringLiteral("jfk"), Kind::english,
         read(QStringLiteral(QM_SOURCE_DIR "/node_modules/nodejs-whisper/cpp/whisper.cpp/samples/jfk.mp3"))},
    };
}

// What `program` with `arguments` wrote to `path`, or nothing.
std::vector<std::int16_t> spoken(const QString& program, const QStringList& arguments, const QString& path,
                                 const QByteArray& input = {})
{
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return {};
    QProcess process;
    process.start(found, arguments);
    // Only a program that reads its text from standard input gets any. Closing the channel marks
    // the end of that text; without it such a program would go on waiting for more until the
    // timeout.
    if (!input.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }
    // Allows two minutes. A failed run returns before `path` is read, which matters because the
    // voices share one file: an earlier voice's sound could still be in it.
    if (!process.waitForFinished(120'000) || process.exitCode() != 0)
        return {};
    return read(path);
}

// The three texts tell the same little story in UTF-8, the English one without the arrival in the
// city.
const char* spanishText = "El tren salió de la estación a las ocho de la mañana. Mi hermana llevaba una maleta "
                          "pequeña y un libro de poemas. Durante el viaje hablamos de nuestra infancia en el pueblo, "
                          "de los veranos junto al río y de la casa de los abuelos. Al llegar a la ciudad buscamos "
                          "un café cerca de la plaza mayor.";
const char* russianText = "Поезд отправился с вокзала в восемь часов утра. Моя сестра взяла с собой маленький "
                          "чемодан и книгу стихов. В дороге мы говорили о нашем детстве в деревне, о летних днях у "
                          "реки и о доме бабушки и дедушки. Когда мы приехали в город, мы нашли кафе рядом с "
                          "главной площадью.";
const char* englishText = "The train left the station at eight in the morning. My sister carried a small suitcase "
                          "and a book of poems. On the way we talked about our childhood in the village, about the "
                          "summers by the river and about our grandparents' house.";

// Every voice is written to the same voice.wav. This works because a braced list evaluates its
// entries from left to right, and each call has read its samples back into memory before the next
// program overwrites the file.
std::vector<Source> voices(const QString& folder)
{
    const QString wav = folder + QStringLiteral("/voice.wav");
    const auto espeak = [&](const char* voice, const char* text) {
        return spoken(QStringLiteral("espeak-ng"),
                      {QStringLiteral("-v"), QLatin1String(voice), QStringLiteral("-w"), wav, QString::fromUtf8(text)},
                      wav);
    };
    const auto flite = [&](const char* voice) {
        return spoken(QStringLiteral("flite"),
                      {QStringLiteral("-voice"), QLatin1String(voice), QStringLiteral("-t"),
                       QString::fromUtf8(englishText), QStringLiteral("-o"), wav},
                      wav);
    };
    // A voice that could not be made keeps its entry with empty samples, so that main can name it.
    // The Russian festival voice takes its text on standard input, the others as an argument.
    std::vector<Source> found{
        {QStringLiteral("es-espeak"), Kind::foreign, espeak("es", spanishText)},
        {QStringLiteral("ru-festival"), Kind::foreign,
         spoken(QStringLiteral("text2wave"), {QStringLiteral("-eval"), QStringLiteral("(voice_msu_ru_nsh_clunits)"),
                                              QStringLiteral("-o"), wav},
                wav, QByteArray(russianText))},
        {QStringLiteral("ru-espeak"), Kind::foreign, espeak("ru", russianText)},
        {QStringLiteral("flite-rms"), Kind::synthetic, flite("rms")},
        {QStringLiteral("flite-slt"), Kind::synthetic, flite("slt")},
        {QStringLiteral("espeak-en-us"), Kind::synthetic, espeak("en-us", englishText)},
    };
    return found;
}

const char* verdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::understood:
        return "kept";
    case Verdict::doubtful:
        return "marked";
    case Verdict::notUnderstood:
        return "refused";
    }
    // Reached only by a value outside the enumerators, as each of the three cases returns.
    return "?";
}

// One file heard as the app hears it, and its line of the table.
Verdict heard(const std::shared_ptr<PocketsphinxDecoderPool>& pool, const QString& name,
              const std::vector<std::int16_t>& samples)
{
    // A new recognition for each file, with its own copy of the samples; only the decoder pool is
    // shared between files.
    PocketsphinxRecognition recognition(pool, std::make_unique<MemoryStream>(samples));
    QStringList words;
    recognition.run([&](const SystemSpeechResult& result) { words << result.text; }, {});
    // Asked for after run, once the whole file has been heard. The recognised words go into the
    // table only; the verdict rests on this evidence.
    const PocketsphinxLanguageEvidence evidence = recognition.languageEvidence();
    const Verdict verdict = PocketsphinxLanguageFit::judge(evidence);
    // A missing mean score is printed as 0.00, while judge receives the evidence unchanged. The
    // words are cut to 56 characters to keep one line per file.
    std::printf("%-40s %6.2f %4d  %-8s %s\n", name.toUtf8().constData(), evidence.meanWordScore.value_or(0.0),
                evidence.spreadDecibels, verdictName(verdict),
                words.join(u' ').simplified().left(56).toUtf8().constData());
    // Shows each line as its file ends, even when the output goes to a pipe or a file.
    std::fflush(stdout);
    return verdict;
}

// `files` always equals kept, marked and refused together, since add raises it and exactly one of
// the other three.
struct Tally {
    int files = 0;
    int kept = 0;
    int marked = 0;
    int refused = 0;

    void add(Verdict verdict)
    {
        ++files;
        (verdict == Verdict::understood ? kept : verdict == Verdict::doubtful ? marked : refused) += 1;
    }
    void print(const char* what) const
    {
        std::printf("%-24s files %3d  kept %3d  marked %3d  refused %3d\n", what, files, kept, marked, refused);
    }
};

// Every source's copies, tallied by kind; the short run hears the clean
// copies of one English recording and one foreign voice.
std::map<Kind, Tally> hearAll(const std::vector<Source>& sources, const std::vector<std::int16_t>& talkers,
                              const QString& folder)
{
    // A comma-separated list of sources to hear alone, to look at a few.
    QStringList only = qEnvironmentVariable("QM_LANGUAGE_FIT_ONLY").split(u',', Qt::SkipEmptyParts);
    // Replaces any list from the environment, so the short run hears the same two sources whatever
    // is set there. An empty list means every source.
    if (bench::isShortRun())
        only = {QStringLiteral("librivox-b"), QStringLiteral("es-espeak")};
    const auto pool =
        PocketsphinxDecoderPool::create(PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder()));
    // Indexing creates a zeroed tally at a kind's first verdict; a kind with no file heard has no
    // entry here.
    std::map<Kind, Tally> tallies;
    std::printf("%-40s %6s %4s  %-8s %s\n", "file", "mean", "dB", "verdict", "words");
    for (const Source& source : sources) {
        if (!only.isEmpty() && !only.contains(source.name))
            continue;
        const std::vector<bench::NoisyCopy> copies =
            bench::isShortRun() ? std::vector<bench::NoisyCopy>{{QStringLiteral("clean"), source.samples}}
                                : bench::noisyCopies(source.samples, talkers, folder);
        // The row's name joins source and condition, as in "librivox-b-clean".
        for (const bench::NoisyCopy& copy : copies)
            tallies[source.kind].add(heard(pool, source.name + u'-' + copy.condition, copy.samples));
    }
    return tallies;
}

} // namespace
} // namespace qm

int main(int argc, char** argv)
{
    using namespace qm;
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    std::vector<Source> sources = englishRecordings();
    // A list that is not empty holds all five recordings, so the indexes 0 to 2 below exist.
    if (sources.empty() || QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty()) {
        bench::verdict().unmeasured("pocketsphinx-testdata or sox is not installed");
        return bench::verdict().status(bench::isShortRun());
    }
    // Built before the voices are added, so the talkers are recorded speakers only. Joined as
    // librivox-a, cards, librivox-b, which differs from the order in the list.
    const std::vector<std::int16_t> talkers = joined({sources[0].samples, sources[2].samples, sources[1].samples});
    for (Source& voice : voices(folder.path())) {
        if (voice.samples.empty())
            std::printf("not at hand: %s (its synthesiser is not installed)\n", voice.name.toUtf8().constData());
        else
            sources.push_back(std::move(voice));
    }
    std::map<Kind, Tally> tallies = hearAll(sources, talkers, folder.path());
    // The map is not const because indexing adds a zeroed tally for a kind that was not heard.
    // Inserting into a std::map leaves earlier references valid, so all three can be held
    // together.
    const Tally& english = tallies[Kind::english];
    const Tally& foreign = tallies[Kind::foreign];
    const Tally& synthetic = tallies[Kind::synthetic];
    english.print("recorded English");
    foreign.print("Spanish and Russian");
    synthetic.print("synthetic English");
    // Cross-multiplied to stay in whole numbers. Marked files count as saved: of 50 files, 49
    // saved give 2,450 against 2,450 and pass, 48 give 2,400 and miss.
    bench::verdict().require(50 * (english.kept + english.marked) >= 49 * english.files,
                             "recorded English saved in at least 49 of 50");
    // Here a marked file counts against the target, as only refusals are summed. Of 30 files, 29
    // refused give 580 against 570 and pass, 28 give 560 and miss.
    bench::verdict().require(20 * foreign.refused >= 19 * foreign.files,
                             "Spanish and Russian refused in at least 19 of 20");
    // Stricter than the share above: a single foreign file kept unmarked misses it, however many
    // were refused.
    bench::verdict().require(foreign.kept == 0, "no Spanish or Russian saved as plain English");
    return bench::verdict().status(bench::isShortRun());
}
