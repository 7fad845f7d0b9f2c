// SPDX-License-Identifier: GPL-3.0-or-later
// quillmarsh-dub: the dubbing helper the app runs once per stage. Its command
// line is the project folder, "--stage" prepare|render, "--src-lang" and
// "--dst-lang" codes, "--translate" "off", for prepare "--audio" and the
// prepared audio and, for render with the neural voice installed,
// "--voice-pack" and "--voice-styles" with its graph and style folders. It prints one JSON progress line per step on standard
// output, writes its diagnostics on standard error and exits 0 on success.
#include "platform/speechvoice/EspeakEngine.h"
#include "speech/dubbing/helper/DubHelperAudio.h"
#include "speech/dubbing/helper/DubHelperNeuralVoice.h"
#include "speech/dubbing/helper/DubHelperStages.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdio>
#include <memory>

using namespace qm;
using namespace qm::dubhelper;

namespace {

void emitLine(const QJsonObject& line)
{
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact);
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::optional<StageRequest> parse(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return std::nullopt;
    StageRequest request;
    request.project = arguments[1];
    for (qsizetype i = 2; i + 1 < arguments.size(); i += 2) {
        const QString& key = arguments[i];
        const QString& value = arguments[i + 1];
        if (key == QLatin1String("--stage"))
            request.stage = value;
        else if (key == QLatin1String("--src-lang"))
            request.sourceLanguage = value;
        else if (key == QLatin1String("--dst-lang"))
            request.targetLanguage = value;
        else if (key == QLatin1String("--audio"))
            request.audio = value;
        else if (key == QLatin1String("--voice-pack"))
            request.voicePack = value;
        else if (key == QLatin1String("--voice-styles"))
            request.voiceStyles = value;
    }
    if (request.stage != QLatin1String("prepare") && request.stage != QLatin1String("render"))
        return std::nullopt;
    return request;
}

// The system voice, resampled to the working rate.
std::vector<float> speakWithSystemVoice(const QString& text, const QString& voice)
{
    const SynthesizedSpeech speech = EspeakEngine::shared().synthesizeToMemory(text, voice);
    if (speech.sampleRate <= 0)
        throw std::runtime_error("the system voice could not start");
    std::vector<float> samples(speech.samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(speech.samples[i]) / 32768.0f;
    if (speech.sampleRate != workingRate)
        samples = resampled(samples, double(speech.sampleRate) / workingRate);
    return samples;
}

// The neural voice when the app named its pack and it speaks the target
// language; none otherwise. A pack that does not load is logged and the
// system voice speaks instead (the render itself succeeds).
std::unique_ptr<NeuralVoice> openNeuralVoice(const StageRequest& request)
{
    if (!request.voicePack || !request.voiceStyles)
        return nullptr;
    if (!NeuralVoice::speaks(request.targetLanguage)) {
        std::fprintf(stderr, "the neural voice does not speak \"%s\": the system voice speaks\n",
                     qUtf8Printable(request.targetLanguage));
        return nullptr;
    }
    try {
        return std::make_unique<NeuralVoice>(*request.voicePack, *request.voiceStyles);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the neural voice could not load, the system voice speaks: %s\n", error.what());
        return nullptr;
    }
}

void render(const StageRequest& request, const Progress& progress)
{
    const std::unique_ptr<NeuralVoice> neural = openNeuralVoice(request);
    const VoiceRoute route = neural ? VoiceRoute::neural : VoiceRoute::system;
    runRender(
        request, route,
        [&](const QString& text, const QString& voice) {
            const QString style = neuralStyleOf(voice);
            return style.isEmpty() ? speakWithSystemVoice(text, voice)
                                   : neural->speak(text, style, request.targetLanguage);
        },
        progress);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const std::optional<StageRequest> request = parse(QCoreApplication::arguments());
    if (!request) {
        std::fprintf(stderr, "usage: quillmarsh-dub PROJECT --stage prepare|render --src-lang L --dst-lang L "
                             "--translate off [--audio FILE] [--voice-pack DIR --voice-styles DIR]\n");
        return 2;
    }
    try {
        if (request->stage == QLatin1String("prepare"))
            runPrepare(*request, emitLine);
        else
            render(*request, emitLine);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        emitLine({{QStringLiteral("error"), QStringLiteral("The %1 stage failed.").arg(request->stage)},
                  {QStringLiteral("detail"), QString::fromUtf8(error.what())}});
        return 1;
    }
    return 0;
}
