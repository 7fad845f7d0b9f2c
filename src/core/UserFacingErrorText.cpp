// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UserFacingErrorText.h"

#include "core/FailureCause.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"

#include <QRegularExpression>

#include <array>
#include <optional>

namespace qm {

namespace {

// Lower-case terms; a text containing any of them (after folding) is technical.
// A term may sit inside a longer word.
constexpr std::array<const char*, 53> technicalTerms{
    "qwen",         "gemma",         "whisper",       "gigaam",       "supertonic",       "voxcpm",
    "ollama",       "mlx",           "huggingface",   "hugging face", "claude",           "anthropic",
    "openai",       "google",        "bigscience",    "supertone",    "nvidia",           "parakeet",
    "speechtranscriber", "apple speech",
    // The on-device audio toolkit of the speech engines, written both ways.
    "sherpa onnx",  "sherpa-onnx",
    "coreml",       "core ml",       "llama",         "mistral",      "mixtral",          "deepseek",
    "nemotron",     "wav2vec",       "seamlessm4t",   "kokoro",       "piper tts",        "xtts",
    "onnx",         "paddle",        "sortformer",    "chatterbox",   "pyannote",
    // The pyannote-style diarization package as one word.
    "pyannoteaudio",
    "fish speech",  "cosyvoice",     "deepsearch",    "python",       "localhost",        "loopback",
    "yt-dlp",       "ffmpeg",        "ffprobe",       "screencapturekit", "screen capture kit", "avfoundation",
    "scstreamerrordomain",
};

const std::array<QRegularExpression, 6>& technicalPatterns()
{
    static const std::array<QRegularExpression, 6> patterns{
        QRegularExpression(QStringLiteral(R"((?i)models?--[a-z0-9._-]+)")),
        QRegularExpression(QStringLiteral(R"((?i)\.(?:gguf|safetensors|onnx|mlmodelc?)\b)")),
        QRegularExpression(QStringLiteral(R"((?i)\b\d+(?:\.\d+)?\s*[bB]\b)")),
        QRegularExpression(QStringLiteral(R"((?i)\b(?:large|small|base|turbo)[-_ ]?v?\d+(?:\.\d+)*\b)")),
        QRegularExpression(QStringLiteral(R"((?i)\bmodel\s*(?:id|name)?\s*[:=]\s*[a-z0-9][a-z0-9._/-]+)")),
        QRegularExpression(QStringLiteral(R"((?i)(?:^|\s)/(?:Users|Applications|Library|private|tmp|opt)/[^\s]+)")),
    };
    return patterns;
}

constexpr std::array<const char*, 7> keptMessages{
    "There is not enough available memory for this quality level right now. Close memory-heavy apps or choose a "
    "smaller local AI in Settings, then retry. Your installed files are intact; no download is needed.",
    "This local capability is busy. Wait for the current task to finish, then retry.",
    "The local capability could not start. Retry or reopen Quillmarsh. Your files have not been changed.",
    "The chat was updated, but a temporary local copy could not be removed. Reopen Quillmarsh to retry cleanup.",
    // The translation review's refusals: each says what the user must do,
    // which a generic "try again" would hide.
    "Some paragraphs have no translation yet — re-translate them before saving so the alignment is preserved.",
    "The translated result could not be deleted. Check the file and try again.",
    "The translated file is the source itself. Choose the translation in its translate/<language>/ folder before "
    "saving.",
};

// The language-model engine's refusals of a model on this computer: they name
// the real cause (the platform, the memory), which a generic "check your
// connection" would hide. Kept in the engine's words; the second is filled
// with the model, the memory it needs and the memory there is.
constexpr auto unavailableRefusal = "This local AI model is not available on this platform.";
constexpr auto memoryRefusal = "%1 needs at least %2 GB of memory; this computer has %3 GB.";

// A filled form of `memoryRefusal` in one language: the pattern that matches
// it whole, and which argument ("%1" first) each of its captures is.
struct FilledForm {
    QRegularExpression pattern;
    QList<int> order;
};

FilledForm filledForm(const QString& format)
{
    static const QRegularExpression placeholder(u"%([1-3])"_qs);
    FilledForm form;
    QString pattern;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& found : placeholder.globalMatch(format)) {
        pattern += QRegularExpression::escape(format.mid(from, found.capturedStart() - from)) + u"(.+?)"_qs;
        form.order.append(found.captured(1).toInt());
        from = found.capturedEnd();
    }
    form.pattern = QRegularExpression(u'^' + pattern + QRegularExpression::escape(format.mid(from)) + u'$');
    // Compiled here, once, so the threads that match it only read it.
    form.pattern.optimize();
    return form;
}

// The memory refusal's form in `language` ("en", "ru" or "es"), each built once.
const FilledForm& memoryRefusalForm(const QString& language)
{
    static const std::array<FilledForm, 3> forms = [] {
        const QString format = QString::fromUtf8(memoryRefusal);
        return std::array<FilledForm, 3>{filledForm(format), filledForm(localizedForLanguage(format, u"ru"_qs)),
                                         filledForm(localizedForLanguage(format, u"es"_qs))};
    }();
    return language == u"ru"_qs ? forms[1] : language == u"es"_qs ? forms[2] : forms[0];
}

// The arguments of `message` ("%1" first) when it is the memory refusal (in
// English or in the interface language) with its "%1" … "%3" filled; none
// otherwise.
std::optional<QStringList> memoryRefusalArguments(const QString& message)
{
    for (const QString& language : {u"en"_qs, interfaceLanguageCode()}) {
        const FilledForm& form = memoryRefusalForm(language);
        const QRegularExpressionMatch match = form.pattern.match(message);
        if (!match.hasMatch())
            continue;
        QStringList arguments(form.order.size());
        for (qsizetype i = 0; i < form.order.size(); ++i)
            arguments[form.order[i] - 1] = match.captured(int(i) + 1);
        return arguments;
    }
    return std::nullopt;
}

// Case- and diacritic-insensitive folding: accents are stripped by
// decomposing and dropping the combining marks, then letters are lower-cased.
QString folded(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    }
    return out.toLower();
}

} // namespace

bool containsTechnicalDetail(const QString& text)
{
    const QString folding = folded(text);
    for (const char* term : technicalTerms) {
        if (folding.contains(QLatin1String(term)))
            return true;
    }
    for (const QRegularExpression& pattern : technicalPatterns()) {
        if (pattern.match(folding).hasMatch())
            return true;
    }
    return false;
}

QStringList keptUserFacingMessages()
{
    QStringList out;
    for (const char* message : keptMessages)
        out.append(QString::fromUtf8(message));
    out.append(QString::fromUtf8(unavailableRefusal));
    return out;
}

QString userFacingErrorMessage(const CausedFailure& failure, const QString& fallback, bool showModelNames)
{
    // A known cause is said plainly; with model names on, the engine's own
    // words name the model too.
    if (failure.cause && (!showModelNames || failure.message.isEmpty()))
        return failureCauseText(*failure.cause);
    const QString& message = failure.message;
    for (const QString& kept : keptUserFacingMessages()) {
        const QString translated = localized(kept);
        if (message == kept || message == translated)
            return translated;
    }
    if (const std::optional<QStringList> arguments = memoryRefusalArguments(message)) {
        QString text = localized(memoryRefusal);
        for (const QString& argument : *arguments)
            text = text.arg(argument);
        return text;
    }
    return localized(showModelNames ? message : fallback);
}

QString userFacingErrorMessage(const CausedFailure& failure, const QString& fallback)
{
    // The store keeps no copy of a setting, so reading the key is reading the
    // shared store's `showModelNames`, without creating the store off the main thread.
    return userFacingErrorMessage(failure, fallback, SettingsKeys::showModelNames.read());
}

} // namespace qm
