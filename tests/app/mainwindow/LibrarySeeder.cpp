// SPDX-License-Identifier: GPL-3.0-or-later
// qm_seed_library: writes three transcripts into the library of the current
// home folder (HOME and the XDG variables decide where, as for the
// application), through the library store, the way the application saves
// them. The newest has two timed segments and its audio, a 10 s tone written
// as a WAV file under the home folder, and is named by that file. scripts/person-path runs it on a fresh
// home before it starts the application. With "--recording FILE" the newest
// item's recording is FILE instead (scripts/person-path-dubbing gives it a
// video). With "--filler N" it also writes N long transcripts (some 1,500
// words each, older than the three, about office matters: budgets, invoices,
// software releases), which give the background indexer minutes of work
// (scripts/person-path-meaning). Prints the library folder; exits non-zero
// when a save fails.
#include "library/HistoryItem.h"
#include "library/HistoryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

struct Seed {
    const char* sourceName;
    const char* text;
    int ageInHours;
};

const Seed seeds[] = {
    {"Harbour interview.m4a",
     "The tide comes in twice a day. We keep the boats on the north side when the wind turns.", 2},
    {"Team meeting.mp3", "First item: the release notes. Second item: who takes the support queue next week.", 26},
    {"Marsh lecture.wav", "Salt marshes store carbon in their soil, and they protect the coast from storms.", 75},
};

qm::HistoryItem itemFor(const Seed& seed)
{
    qm::HistoryItem item;
    item.sourceName = QString::fromUtf8(seed.sourceName);
    item.sourceType = qm::HistorySource::file;
    item.language = QStringLiteral("en");
    item.text = QString::fromUtf8(seed.text);
    item.createdAt = QDateTime::currentDateTimeUtc().addSecs(-qint64(seed.ageInHours) * 3600);
    qm::HistorySegment segment;
    segment.start = 0;
    segment.end = 6.5f;
    segment.text = item.text;
    item.segments = {segment};
    return item;
}

// A long transcript made of office sentences in a fixed order for `index`.
qm::HistoryItem fillerItem(int index)
{
    static const char* const sentences[] = {
        "The budget for the next quarter goes to the finance team on Monday.",
        "Please send the signed invoice before the end of the month.",
        "The new release fixes the login screen and the export button.",
        "We moved the weekly call to Wednesday afternoon.",
        "Accounting needs the receipts for the conference travel.",
        "The printer on the third floor is out of toner again.",
        "Our spreadsheet template now adds the tax column by itself.",
        "The support queue was short this week, thanks to the new help pages.",
        "Marketing asked for two more slides about the pricing plans.",
        "The server upgrade is planned for Saturday night.",
    };
    std::mt19937 random(std::uint32_t(1000 + index));
    std::uniform_int_distribution<int> pick(0, int(std::size(sentences)) - 1);
    QString text;
    while (text.size() < 9000)
        text += QString::fromLatin1(sentences[pick(random)]) + QLatin1Char(' ');
    qm::HistoryItem item;
    item.sourceName = QStringLiteral("Office notes %1.m4a").arg(index + 1);
    item.sourceType = qm::HistorySource::file;
    item.language = QStringLiteral("en");
    item.text = text.trimmed();
    item.createdAt = QDateTime::currentDateTimeUtc().addDays(-7 - index);
    return item;
}

// Ten seconds of a quiet 440 Hz tone, 16 kHz mono 16-bit PCM.
QString writeTone()
{
    constexpr int rate = 16000;
    constexpr int samples = rate * 10;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i)
        qToLittleEndian(qint16(3000 * std::sin(2 * M_PI * 440.0 * i / rate)), pcm.data() + 2 * i);
    QByteArray wav("RIFF");
    const auto put32 = [&wav](quint32 value) { wav.append(reinterpret_cast<const char*>(&value), 4); };
    const auto put16 = [&wav](quint16 value) { wav.append(reinterpret_cast<const char*>(&value), 2); };
    put32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav.append("data");
    put32(quint32(pcm.size()));
    wav.append(pcm);
    const QString path = QDir::homePath() + QStringLiteral("/Recordings/Harbour interview.wav");
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size())
        return {};
    return path;
}

// The store reads the folder on a worker when it is created; the saves wait
// until that first load is over, so the listing and the files agree.
void waitForFirstLoad(qm::HistoryStore& store)
{
    if (!store.isLoading())
        return;
    QEventLoop loop;
    QObject::connect(&store, &qm::HistoryStore::isLoadingChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype recordingOption = arguments.indexOf(QStringLiteral("--recording"));
    const QString recording = recordingOption > 0 && recordingOption + 1 < arguments.size()
                                  ? QFileInfo(arguments[recordingOption + 1]).absoluteFilePath()
                                  : QString();
    const qsizetype fillerOption = arguments.indexOf(QStringLiteral("--filler"));
    const int fillers = fillerOption > 0 && fillerOption + 1 < arguments.size() ? arguments[fillerOption + 1].toInt() : 0;
    qm::HistoryStore store;
    waitForFirstLoad(store);
    for (int i = fillers - 1; i >= 0; --i) {
        const qm::HistoryItem item = fillerItem(i);
        store.insertAtFront(item);
        if (!store.save(item)) {
            std::fprintf(stderr, "could not save %s: %s\n", qPrintable(item.sourceName),
                         qPrintable(store.lastSaveErrorText()));
            return 1;
        }
    }
    for (const Seed& seed : seeds) {
        qm::HistoryItem item = itemFor(seed);
        if (&seed == &seeds[0]) {
            // The subtitle editor's recording: two segments over its audio.
            item.segments = {{0.0f, 4.0f, QStringLiteral("The tide comes in twice a day."), std::nullopt, {}},
                             {4.0f, 9.0f, QStringLiteral("We keep the boats on the north side when the wind turns."),
                              std::nullopt, {}}};
            const QString audio = recording.isEmpty() ? writeTone() : recording;
            if (audio.isEmpty())
                return 1;
            item.audioPath = audio;
            // Named by its own file, as a transcribed file's item is: the
            // dubbing sheet and the editor show that file's name.
            item.sourceName = QFileInfo(audio).fileName();
        }
        store.insertAtFront(item);
        if (!store.save(item)) {
            std::fprintf(stderr, "could not save %s: %s\n", seed.sourceName, qPrintable(store.lastSaveErrorText()));
            return 1;
        }
    }
    std::printf("%s\n", qPrintable(store.directory()));
    return 0;
}
