// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/SpeechTools.h"

#include "assistant/tools/AssistantToolError.h"
#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/tools/AssistantToolRunSupport.h"
#include "core/roles/ListeningControl.h"
#include "core/roles/LiveCaptionsControl.h"
#include "core/roles/SpeechSynthesizerControl.h"

#include <chrono>

namespace qm::SpeechTools {
namespace {

using AssistantToolProtocol::readToolArgument;
using AssistantToolRunSupport::characterCount;
using AssistantToolRunSupport::onMain;

// Lets the assistant speak a text, run Listen Mode and switch live captions. Each function checks
// its arguments, then that the control it needs is present, and calls that control through onMain.
// Starting is not immediate, so the two start actions wait on the worker and then report what
// actually happened, while stopping answers at once.
constexpr int transcriptCharacters = 12000;
// The captions start on the main thread meanwhile and either run or fail.
constexpr std::chrono::milliseconds captionsStartWait{1200};
constexpr std::chrono::milliseconds listenStartPoll{100};

} // namespace

// Returns once the speech has been asked for and does not wait for it to end; the count in the
// reply is that of the text handed over.
QString runReadAloud(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token)
{
    const std::optional<QString> text = readToolArgument(call.args, u"text"_qs);
    if (!text)
        throw AssistantToolError(u"text is required"_qs);
    SpeechSynthesizerControl* speech = services.speech;
    if (!speech)
        throw AssistantToolError(u"Reading aloud is not available right now."_qs);
    const std::optional<QString> language = readToolArgument(call.args, u"language"_qs);
    onMain([&] { speech->speak(*text, language); });
    return u"Speaking "_qs + QString::number(characterCount(*text)) + u" characters."_qs;
}

QString runListenControl(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token)
{
    const std::optional<QString> action = readToolArgument(call.args, u"action"_qs);
    // A missing action differs from all three words and is refused here too, which is why `action`
    // can be dereferenced below.
    if (action != u"start"_qs && action != u"stop"_qs && action != u"transcript"_qs)
        throw AssistantToolError(u"action must be start, stop or transcript"_qs);
    ListeningControl* listening = services.listening;
    if (!listening)
        throw AssistantToolError(u"Listen Mode is not available right now."_qs);
    if (*action == u"start"_qs) {
        onMain([listening] { listening->start(); });
        // Each check is a short visit to the main thread, which is free between polls to carry the
        // start on. The loop sets no time limit of its own; it ends when the start settles or when
        // the pause is cancelled through the token.
        while (onMain([listening] { return listening->isStarting(); }))
            AssistantToolRunSupport::pause(services, listenStartPoll, token);
        // The outcome and the status text are read in one visit, so the reason given belongs to
        // the failure reported.
        return onMain([listening] {
            return listening->isListening() ? u"Listen Mode started."_qs
                                            : u"Listen Mode did not start: "_qs + listening->status();
        });
    }
    if (*action == u"stop"_qs) {
        // The transcript is taken in the same visit as the stop, before other work on the main
        // thread can change it.
        const QString transcript = onMain([listening] {
            listening->stop();
            return listening->transcriptText();
        });
        return u"Listen Mode stopped. Captured "_qs + QString::number(characterCount(transcript)) + u" chars."_qs;
    }
    const QString transcript = onMain([listening] { return listening->transcriptText(); });
    if (transcript.isEmpty())
        return u"Listen transcript is empty."_qs;
    // A long transcript is cut at its beginning: the last 12000 characters are kept, which are the
    // most recent words.
    return AssistantToolRunSupport::trailingCharacters(transcript, transcriptCharacters);
}

// Both actions can be repeated: starting captions that run, or stopping captions that are off,
// changes nothing and gives the usual answer.
QString runLiveCaptionsControl(const AssistantToolCall& call, const AssistantToolServices& services,
                               std::stop_token token)
{
    const std::optional<QString> action = readToolArgument(call.args, u"action"_qs);
    if (action != u"start"_qs && action != u"stop"_qs)
        throw AssistantToolError(u"action must be start or stop"_qs);
    LiveCaptionsControl* captions = services.liveCaptions;
    if (!captions)
        throw AssistantToolError(u"Live captions are not available right now."_qs);
    if (*action == u"stop"_qs) {
        // The test and the stop share one visit, so the state cannot change between them.
        onMain([captions] {
            if (captions->isRunning())
                captions->stopCaptions();
        });
        return u"Live captions are off."_qs;
    }
    onMain([captions] {
        if (!captions->isRunning())
            captions->startCaptions();
    });
    try {
        // Gives the start 1.2 s to show its result. A stop during the wait only shortens it, and
        // the reading below still takes place.
        AssistantToolRunSupport::pause(services, captionsStartWait, token);
    } catch (const CancellationError&) {
        // The captions were asked for: what they did so far is the answer.
    }
    struct Reading {
        std::optional<QString> error;
        bool running;
    };
    const Reading now = onMain([captions] { return Reading{captions->lastError(), captions->isRunning()}; });
    // An error outranks the running flag: if both are set, the run fails with the captions' own
    // message. Without an error, captions that are not running are reported in a plain reply.
    if (now.error && !now.error->isEmpty())
        throw AssistantToolError(*now.error);
    return now.running ? u"Live captions are on."_qs : u"Live captions did not start."_qs;
}

// The keys are the names under which the assistant calls these functions; "listen_control" is also
// matched by name in the engine rules, so the two must stay the same.
std::map<QString, AssistantTool::Run> runs()
{
    return {{u"read_aloud"_qs, runReadAloud},
            {u"listen_control"_qs, runListenControl},
            {u"live_captions_control"_qs, runLiveCaptionsControl}};
}

} // namespace qm::SpeechTools
