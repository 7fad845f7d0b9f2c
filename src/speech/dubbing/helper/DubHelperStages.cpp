// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/helper/DubHelperStages.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "platform/media/DecodedWAV.h"
#include "platform/media/WAVFile.h"
#include "speech/dubbing/DubbingProject.h"
#include "speech/dubbing/DubbingReferenceName.h"
#include "speech/dubbing/helper/DubHelperAudio.h"
#include "speech/dubbing/helper/DubHelperLineText.h"
#include "speech/dubbing/helper/DubHelperRemux.h"
#include "speech/dubbing/helper/DubHelperTracks.h"
#include "speech/dubbing/helper/DubHelperVoices.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace qm::dubhelper {

namespace {

// In seconds, shared by all the cues of one speaker. Cues of 6 s and 5 s give the whole 6 s and
// then only the first 4 s of the other.
constexpr double referenceSeconds = 10;

// Each speaker once, in order of first appearance: cues by A, B, A give A, B. Callers depend on
// this order, since a position in the list is also the position in the pitches handed to
// chooseVoices and in the tracks of runRender.
QStringList speakerLabels(const std::vector<DubbingCue>& cues)
{
    QStringList labels;
    for (const DubbingCue& cue : cues) {
        if (!labels.contains(cue.spk))
            labels.append(cue.spk);
    }
    return labels;
}

// The samples between two times in seconds. Both ends are held inside the audio, so a cue that
// runs past it is cut short, and one wholly outside it, or empty audio, gives an empty excerpt.
std::vector<float> excerpt(const std::vector<float>& audio, double start, double end)
{
    // Clamped while still a double: casting a negative value to an unsigned type is undefined.
    const auto from = static_cast<std::size_t>(std::clamp(start, 0.0, double(audio.size()) / workingRate) * workingRate);
    const auto to = static_cast<std::size_t>(std::clamp(end, 0.0, double(audio.size()) / workingRate) * workingRate);
    return to > from ? std::vector<float>(audio.begin() + std::ptrdiff_t(from), audio.begin() + std::ptrdiff_t(to))
                     : std::vector<float>{};
}

// A speaker's longest cues, longest first, up to ten seconds in all.
std::vector<float> referenceOf(const std::vector<DubbingCue>& cues, const QString& label,
                               const std::vector<float>& audio)
{
    // Pointers into `cues`, so sorting moves no cue and leaves the caller's order alone.
    std::vector<const DubbingCue*> own;
    for (const DubbingCue& cue : cues) {
        if (cue.spk == label)
            own.push_back(&cue);
    }
    // Stable, so cues of equal length stay in sheet order and the same sheet picks the same
    // excerpts again.
    std::stable_sort(own.begin(), own.end(),
                     [](const DubbingCue* a, const DubbingCue* b) { return a->end - a->start > b->end - b->start; });
    std::vector<float> reference;
    for (const DubbingCue* cue : own) {
        // Measured from the samples gathered rather than from the cue times, so when the end of
        // the audio cuts a cue short, the next cue can fill what is left.
        const double left = referenceSeconds - double(reference.size()) / workingRate;
        if (left <= 0)
            break;
        // The cue that would pass the limit is cut at its end, not skipped.
        const std::vector<float> part = excerpt(audio, cue->start, std::min(cue->end, cue->start + left));
        reference.insert(reference.end(), part.begin(), part.end());
    }
    return reference;
}

QString refsFolder(const QString& project)
{
    return project + QStringLiteral("/refs");
}

// The helper's own files (line audio, the reference index, and the tracks
// through writeTracks) can be made again from the cue sheet at any time, so
// they are written without waiting for the disk: a temporary file renamed
// into place, never a partial file under the real name.
void writeRegeneratable(const QString& path, const QByteArray& bytes)
{
    // Beside the target, so the rename stays within one folder; rename(2) cannot move a file
    // across file systems.
    const QString temporary = path + QStringLiteral(".part");
    QFile file(temporary);
    // The flush hands Qt's buffer to the system here, so a failed write is noticed before the old
    // file is replaced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) < 0 || !file.flush())
        throw std::runtime_error(QStringLiteral("could not write %1").arg(path).toStdString());
    file.close();
    if (!replaceFile(temporary, path))
        throw std::runtime_error(QStringLiteral("could not write %1").arg(path).toStdString());
}

// Mono 16-bit PCM at the working rate, encoded as every WAV file of the
// program is.
void writeRegeneratable(const QString& path, const std::vector<float>& samples)
{
    writeRegeneratable(path, encodeWAV(samples, workingRate));
}

// Entries keep the order of `voices`, which voicesFor compares with the order of the speakers in
// the cue sheet.
void writeReferenceIndex(const QString& project, const std::vector<SpeakerVoice>& voices)
{
    QJsonArray speakers;
    for (const SpeakerVoice& voice : voices) {
        QJsonObject entry{{QStringLiteral("label"), voice.label},
                          {QStringLiteral("file"), voice.referenceFile},
                          {QStringLiteral("voice"), voice.voice}};
        // Left out when unknown, so that readReferenceIndex can tell a missing pitch from a
        // number; a stored 0 would count as a low voice in chooseVoices.
        if (voice.pitch)
            entry.insert(QStringLiteral("pitchHz"), *voice.pitch);
        speakers.append(entry);
    }
    writeRegeneratable(project + QLatin1Char('/') + QLatin1String(DubbingProject::referenceIndexName),
                       QJsonDocument(QJsonObject{{QStringLiteral("speakers"), speakers}}).toJson());
}

// The speakers of refs.json with their pitches and voices; none without one.
std::vector<SpeakerVoice> readReferenceIndex(const QString& project)
{
    const std::optional<QByteArray> bytes = readRegularFile(
        project + QLatin1Char('/') + QLatin1String(DubbingProject::referenceIndexName), 1024 * 1024,
        FinalLink::refuse);
    std::vector<SpeakerVoice> voices;
    if (!bytes)
        return voices;
    // Qt turns bytes that are not JSON, or an object without "speakers", into an empty array here,
    // so a damaged index reads like an absent one and voicesFor chooses again.
    for (const QJsonValue& value : QJsonDocument::fromJson(*bytes).object().value(QLatin1String("speakers")).toArray()) {
        const QJsonObject entry = value.toObject();
        // The values follow the field order of SpeakerVoice: label, file, pitch, voice.
        voices.push_back(SpeakerVoice{entry.value(QLatin1String("label")).toString(),
                                      entry.value(QLatin1String("file")).toString(),
                                      entry.contains(QLatin1String("pitchHz"))
                                          ? std::optional<double>(entry.value(QLatin1String("pitchHz")).toDouble())
                                          : std::nullopt,
                                      entry.value(QLatin1String("voice")).toString()});
    }
    return voices;
}

// The voices of refs.json when they name these speakers with voices of
// `route`; chosen again from the index's pitches when only the route differs
// (the neural voice was installed or removed since), and from the excerpts in
// refs/ when the index is gone (a rename removes it) or names other speakers.
std::vector<SpeakerVoice> voicesFor(const StageRequest& request, const QStringList& labels, VoiceRoute route)
{
    const std::vector<SpeakerVoice> indexed = readReferenceIndex(request.project);
    QStringList indexedLabels;
    // Starts true, so only a voice of the other route can clear it.
    bool sameRoute = true;
    std::vector<std::optional<double>> pitches;
    for (const SpeakerVoice& voice : indexed) {
        indexedLabels.append(voice.label);
        sameRoute = sameRoute && routeOf(voice.voice) == route;
        pitches.push_back(voice.pitch);
    }
    // The order counts too: an index of A, B does not match speakers B, A. Returning the index as
    // it stands keeps each speaker's voice the same from one render to the next.
    if (indexedLabels == labels && sameRoute)
        return indexed;
    // When only the route differs, the pitches read above already stand in the order of `labels`
    // and no excerpt needs decoding. A lone speaker at 110 Hz with "en+m3" then becomes
    // "neural:M1".
    if (indexedLabels != labels) {
        // The indexed pitches belong to other speakers or another order, and chooseVoices matches
        // pitches to labels by position alone.
        pitches.clear();
        for (const QString& label : labels) {
            const QString file = DubbingReferenceName::pathInside(refsFolder(request.project), label);
            // A speaker without an excerpt still adds an entry, which keeps the later pitches
            // beside their own labels; chooseVoices then decides by position in the list.
            pitches.push_back(!file.isEmpty() && QFileInfo::exists(file) ? medianPitch(decodeMono(file)) : std::nullopt);
        }
    }
    std::vector<SpeakerVoice> voices = chooseVoices(request.targetLanguage, labels, pitches, route);
    // Saved so that the next render with the same speakers and route takes the early return above.
    writeReferenceIndex(request.project, voices);
    return voices;
}

// One line to the helper's log: which voice spoke which cue.
void logLineVoice(const DubbingCue& cue, const QString& voice)
{
    const QString style = neuralStyleOf(voice);
    const QString line = style.isEmpty() ? QStringLiteral("cue %1: system voice %2\n").arg(cue.idx).arg(voice)
                                         : QStringLiteral("cue %1: neural voice %2\n").arg(cue.idx).arg(style);
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// A line's audio as an earlier render wrote it; none when it cannot be read.
std::optional<std::vector<float>> readLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<DecodedWAV> wav = DecodedWAV::decode(file.readAll());
    if (!wav)
        return std::nullopt;
    // The ratio is the file's rate over the working rate, so a file at twice the working rate
    // passes 2.
    return wav->sampleRate == workingRate ? wav->samples
                                          : resampled(wav->samples, double(wav->sampleRate) / workingRate);
}

} // namespace

// Slots are worked out first and saved last. In between, each speaker's excerpt gives the pitch
// from which the voice is chosen. The cue sheet and the project's refs folder are what a later
// runRender reads.
void runPrepare(const StageRequest& request, const Progress& progress)
{
    std::vector<DubbingCue> cues = DubbingProject::readCueSheet(request.project);
    // Stays empty without an audio argument; every excerpt is then empty too, no reference file is
    // written, and the last slot falls back to its cue's own end.
    std::vector<float> audio;
    if (request.audio)
        audio = decodeMono(*request.audio);
    const double audioEnd = double(audio.size()) / workingRate;

    progress({{QStringLiteral("step"), QStringLiteral("fit")}});
    for (std::size_t i = 0; i < cues.size(); ++i) {
        // The last cue has no successor and may run to the end of the audio, or to its own end
        // when that is later.
        const double until = i + 1 < cues.size() ? cues[i + 1].start : std::max(audioEnd, cues[i].end);
        // A slot is never shorter than its cue, even when the next one overlaps it. A cue from 2.0
        // to 4.0 gets 3.5 s if the next starts at 5.5, but keeps 2.0 s if the next starts at 3.0.
        cues[i].slot = std::max(cues[i].end - cues[i].start, until - cues[i].start);
    }

    const QStringList labels = speakerLabels(cues);
    QDir().mkpath(refsFolder(request.project));
    std::vector<std::optional<double>> pitches;
    for (const QString& label : labels) {
        progress({{QStringLiteral("step"), QStringLiteral("ref")}, {QStringLiteral("speaker"), label}});
        const std::vector<float> reference = referenceOf(cues, label, audio);
        // One entry per label, whether or not a file is written below, because chooseVoices pairs
        // the two lists by index.
        pitches.push_back(medianPitch(reference));
        const QString file = DubbingReferenceName::pathInside(refsFolder(request.project), label);
        if (!file.isEmpty() && !reference.empty())
            writeWAVFile(file, reference, workingRate);
    }
    // No route is passed, so these are system voices; voicesFor replaces them if the render turns
    // out to use the neural voice.
    writeReferenceIndex(request.project, chooseVoices(request.targetLanguage, labels, pitches));
    DubbingProject::writeCueSheet(cues, request.project);
}

// Works in two passes: first every cue gets its samples in `lines`, then the tracks are laid out
// from them. A cue that fails in the first pass is missing from the second, so its time stays
// silent, while errors outside that loop's try block end the whole stage.
void runRender(const StageRequest& request, VoiceRoute route, const Speaker& speak, const Progress& progress)
{
    const std::vector<DubbingCue> cues = DubbingProject::readCueSheet(request.project);
    const QStringList labels = speakerLabels(cues);
    const std::vector<SpeakerVoice> voices = voicesFor(request, labels, route);
    std::map<QString, QString> voiceOf;
    for (const SpeakerVoice& voice : voices)
        voiceOf[voice.label] = voice.voice;
    progress({{QStringLiteral("step"), QStringLiteral("model_loaded")}});

    QDir().mkpath(request.project + QStringLiteral("/vc"));
    const int count = static_cast<int>(cues.size());
    // Each line's samples, spoken now or read from an earlier render.
    std::map<int, std::vector<float>> lines;
    for (int k = 0; k < count; ++k) {
        const DubbingCue& cue = cues[std::size_t(k)];
        const QString line = DubbingProject::lineAudioPath(request.project, cue.idx);
        // The file's presence decides alone, so a render that was interrupted goes on with the
        // cues that have no audio yet. To have a line spoken again, its file must be gone first.
        if (QFileInfo::exists(line)) {
            if (std::optional<std::vector<float>> earlier = readLine(line))
                lines[cue.idx] = std::move(*earlier);
        } else {
            // One cue's failure is logged and reported, and the loop goes on with the next.
            try {
                logLineVoice(cue, voiceOf[cue.spk]);
                // The slot is applied twice: here to the text, before any speech is made, and
                // below to the length of the spoken samples.
                const QString text = speakableText(cue.text, cue.slot);
                if (text.size() < cue.text.size())
                    std::fprintf(stderr, "cue %d: only the first %lld of its %lld characters can be heard in its slot\n",
                                 cue.idx, static_cast<long long>(text.size()), static_cast<long long>(cue.text.size()));
                std::vector<float> spoken = fittedToSlot(speak(text, voiceOf[cue.spk]), cue.slot);
                // Written before it is kept: if the write throws, the cue counts as failed and
                // stays out of the tracks as well.
                writeRegeneratable(line, spoken);
                lines[cue.idx] = std::move(spoken);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "cue %d failed: %s\n", cue.idx, error.what());
                progress({{QStringLiteral("step"), QStringLiteral("tts_fail")}});
            }
        }
        // Sent for spoken, reused and failed cues alike, so `k` always reaches `n`.
        progress({{QStringLiteral("step"), QStringLiteral("tts")}, {QStringLiteral("k"), k + 1},
                  {QStringLiteral("n"), count}});
    }

    progress({{QStringLiteral("step"), QStringLiteral("assemble")}});
    const std::optional<QString> source = DubbingProject::sourceMedia(request.project);
    // As long as the source's audio, so the tracks line up with it; without a
    // readable source, as long as the lines.
    double seconds = source ? audioSeconds(*source) : 0;
    // The latest end of any slot, not of the last cue in the sheet, since an earlier cue may run
    // longer.
    if (seconds <= 0) {
        for (const DubbingCue& cue : cues)
            seconds = std::max(seconds, cue.start + cue.slot);
    }
    const auto length = static_cast<std::size_t>(seconds * workingRate);
    const QString out = request.project + QStringLiteral("/out");
    QDir().mkpath(out);
    std::vector<TrackFile> tracks;
    // In the order of `labels`, so indexOf below finds a speaker's track. A speaker whose cues all
    // failed still gets a track, of silence.
    for (const QString& label : labels)
        tracks.push_back(TrackFile{out + QLatin1Char('/') + DubbingReferenceName::fileName(label), {}});
    for (const DubbingCue& cue : cues) {
        // The track borrows the samples. Elements of a std::map stay at their address, and `lines`
        // outlives the writeTracks call, so the pointer holds; moving to a container that
        // relocates its elements would break it.
        if (const auto line = lines.find(cue.idx); line != lines.end())
            tracks[std::size_t(labels.indexOf(cue.spk))].lines.push_back(TrackLine{cue.start, &line->second});
    }
    const bool video = source && hasVideo(*source);
    // The whole mix is kept in memory only for a video, where the remux below needs it.
    const std::vector<float> mix = writeTracks(tracks, out + QStringLiteral("/dub_mix.wav"), length, video);
    if (video) {
        const QFileInfo info(*source);
        const QString suffix = info.suffix().toLower();
        // A source named talk.MOV becomes out/talk.dub.mp4 and talk.webm becomes out/talk.dub.mkv.
        // Only the last suffix is dropped, so a.b.mov gives a.b.dub.mp4.
        const QString container
            = suffix == QLatin1String("mp4") || suffix == QLatin1String("m4v") || suffix == QLatin1String("mov")
                  ? QStringLiteral("mp4")
                  : QStringLiteral("mkv");
        remuxWithDub(*source, mix, workingRate,
                     out + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".dub.") + container);
    }
}

} // namespace qm::dubhelper
