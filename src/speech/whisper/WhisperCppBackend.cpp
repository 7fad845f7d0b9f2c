// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperCppBackend.h"

#include "base/CancellationError.h"
#include "speech/whisper/GgmlModelFileShape.h"
#include "speech/whisper/WhisperCppEngine.h"
#include "speech/whisper/WhisperCppFileLoader.h"
#include "speech/whisper/WhisperCppLog.h"
#include "speech/whisper/WhisperCppProcessor.h"
#include "speech/whisper/WhisperEngineConfiguration.h"
#include "speech/whisper/WhisperGgmlModelFile.h"
#include "speech/whisper/WhisperModelLoadError.h"

#include "core/QuillmarshLog.h"

#include <QDir>
#include <QFile>

#include <whisper.h>

#include <algorithm>

namespace qm {

WhisperCppBackend::WhisperCppBackend(int threads, int stretchSeconds)
    : m_threads(std::max(threads, 0)), m_stretchSeconds(stretchSeconds)
{
}

bool WhisperCppBackend::isAvailable() const
{
    return WhisperCppProcessor::isSupported();
}

std::shared_ptr<WhisperEngine> WhisperCppBackend::create(const WhisperEngineConfiguration& configuration,
                                                         std::stop_token token)
{
    const std::optional<QString> file = WhisperGgmlModelFile::fileName(configuration.model);
    if (!file)
        throw WhisperModelLoadError(WhisperModelLoadError::Reason::unreadableModel);
    return createFromFile(QDir(configuration.modelFolder).filePath(*file), token,
                          configuration.voiceActivityModel.value_or(QString()));
}

whisper_vad_context* WhisperCppBackend::loadVoiceActivityModel(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    const std::string file = QFile::encodeName(path).toStdString();
    whisper_vad_context_params params = whisper_vad_default_context_params();
    params.use_gpu = false;
    // One thread: the network runs once per 32 ms of audio on graphs so small
    // that handing each to more threads costs more than it computes (a minute
    // of audio took 0.3 s on one thread, 16 s on two and 240 s on four on a
    // busy machine; whisper.cpp's default is four).
    params.n_threads = 1;
    // whisper.cpp stops the process on a file of another shape and throws
    // out of its C interface on some: neither reaches the app.
    whisper_vad_context* context = nullptr;
    if (GgmlModelFileShape::isVoiceActivityModel(path)) {
        try {
            context = whisper_vad_init_from_file_with_params(file.c_str(), params);
        } catch (const std::exception&) {
            context = nullptr;
        }
    }
    if (!context)
        QuillmarshLog::transcribe.error(u"Speech: the voice activity model could not be loaded; long files are "
                                        u"transcribed without it"_qs);
    return context;
}

std::shared_ptr<WhisperEngine> WhisperCppBackend::createFromFile(const QString& modelPath, std::stop_token token,
                                                                 const QString& voiceActivityModel) const
{
    throwIfCancelled(token);
    if (!isAvailable())
        throw WhisperModelLoadError(WhisperModelLoadError::Reason::unsupportedProcessor);
    WhisperCppLog::install();
    whisper_context_params params = whisper_context_default_params();
    params.use_gpu = false;
    if (!GgmlModelFileShape::isWhisperModel(modelPath))
        throw WhisperModelLoadError::unloadable(modelPath);
    WhisperCppFileLoader file(modelPath);
    if (!file.isOpen())
        throw WhisperModelLoadError::unloadable(modelPath);
    whisper_context* context = nullptr;
    try {
        context = whisper_init_with_params(file.loader(), params);
    } catch (const std::exception&) {
        context = nullptr;
    }
    if (context && !file.wasComplete()) {
        whisper_free(context);
        context = nullptr;
    }
    if (!context)
        throw WhisperModelLoadError::unloadable(modelPath);
    auto engine = std::make_shared<WhisperCppEngine>(
        context, m_threads, loadVoiceActivityModel(voiceActivityModel), m_stretchSeconds);
    // A stop that came during the load drops the engine here, freeing the model.
    throwIfCancelled(token);
    return engine;
}

} // namespace qm
