// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/ChatProtocol.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "llm/CarriedFailureCause.h"
#include "llm/MLXError.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"
#include "translation/engine/EngineError.h"
#include "translation/engine/EngineServices.h"
#include "translation/engine/StoppableWait.h"
#include "translation/engine/TokenBudgets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace qm::TranslationEngine {
namespace {

using namespace std::chrono_literals;

// Carries one chat request to a model and brings back the reply, over HTTP or in-process, as
// chat() selects by server kind. On the HTTP route the address, body and output limit are built
// first; then streamChat lets LineSink cut the response into lines and StreamReader gather their
// text. On the in-process route generateBuiltIn asks the model on the main thread and relays its
// progress to the waiting worker through a shared, locked record. Failures leave as exceptions,
// which isTransientError and causedError interpret later.
constexpr auto chatTimeout = std::chrono::seconds(1800);
const QString thinkOpen = u"<think>"_qs;

// Splits a streamed body into lines at "\n" (a "\r" before it dropped) and
// hands each to `onLine`, which returns false to stop reading. A status of
// 300 or more ends the exchange before the body: redirects are never followed.
class LineSink final : public HttpResponseSink {
public:
    explicit LineSink(std::function<bool(const QString&)> onLine) : m_onLine(std::move(onLine)) {}

    bool onResponse(const HttpResponse& response) override
    {
        // Kept because the body is refused for 300 and above, and streamChat needs the number
        // afterwards to build its error.
        m_status = response.status;
        return response.status < 300;
    }

    bool onData(const char* data, qsizetype size) override
    {
        // A chunk may end in the middle of a line or of a UTF-8 character, so bytes wait here and
        // only whole lines are decoded.
        m_buffer.append(data, size);
        qsizetype start = 0;
        for (qsizetype end = m_buffer.indexOf('\n', start); end >= 0; end = m_buffer.indexOf('\n', start)) {
            const bool go = line(m_buffer.mid(start, end - start));
            // Advanced before the stop test, so the line just handled also leaves the buffer.
            start = end + 1;
            if (!go) {
                m_stopped = true;
                break;
            }
        }
        // After "ab\ncd", "ab" has been handled, start is 3 and "cd" stays for the next chunk.
        m_buffer.remove(0, start);
        return !m_stopped;
    }

    // The last line, when the body did not end in a line feed.
    void finish()
    {
        // Once reading was stopped or has failed, leftover bytes must not reach the reader again.
        if (!m_stopped && !m_failure && !m_buffer.isEmpty())
            line(m_buffer);
        m_buffer.clear();
    }

    int status() const { return m_status; }
    const std::exception_ptr& failure() const { return m_failure; }

private:
    bool line(QByteArray bytes)
    {
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        try {
            return m_onLine(QString::fromUtf8(bytes));
        } catch (...) {
            // The exception is stored so that it does not unwind through the HTTP client calling
            // this sink; false ends the reading and streamChat rethrows it after the exchange.
            m_failure = std::current_exception();
            return false;
        }
    }

    std::function<bool(const QString&)> m_onLine;
    QByteArray m_buffer;
    int m_status = 0;
    bool m_stopped = false;
    std::exception_ptr m_failure;
};

QString localizedEngineText(const QString& key)
{
    return localizedFromDefaults(key);
}

EngineError statusError(int status)
{
    const QString message = localizedEngineText(u"Translation server error: HTTP %1"_qs).arg(status);
    // A timeout, rate limit or server error may pass on a repeat; a 404, for example, is
    // permanent.
    const bool transient = status == 408 || status == 429 || status >= 500;
    return EngineError(message, transient ? EngineError::Kind::transient : EngineError::Kind::permanent);
}

// A missing key, a null and a number all give nullopt, so callers can supply their own default.
std::optional<QString> stringAt(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// The reading of one HTTP stream: accumulated text, truncation, leaks.
struct StreamReader {
    bool think;
    bool isOllama;
    bool thinkingModel;
    // The callbacks are held by reference, so the reader must not outlive the call that supplied
    // them.
    const ActivityCallback& onActivity;
    const PartialCallback& onPartial;
    std::stop_token token;
    QString accumulated;
    bool truncated = false;

    // Strips the whole text anew each time, because a reasoning block may close many frames after
    // it opened.
    QString visible() const { return thinkingModel ? stripThinkBlocks(accumulated) : accumulated; }

    // False ends reading.
    bool read(const QString& line)
    {
        if (token.stop_requested())
            return false;
        const std::optional<StreamFrame> frame = parseStreamFrame(line, isOllama);
        // Blank lines, the end marker and unparsable lines are skipped without ending the stream.
        if (!frame)
            return true;
        // Reported for each parsed frame, even one without visible text, so a long reasoning phase
        // still counts as activity.
        if (onActivity)
            onActivity();
        if (!think && !frame->thinking.trimmed().isEmpty())
            throw EngineError(localizedEngineText(u"The model emitted reasoning even though thinking was disabled. "
                                                  u"Generation was stopped before the hidden trace could consume "
                                                  u"the output budget."_qs),
                              EngineError::Kind::thinkingLeak);
        if (!frame->content.isEmpty()) {
            accumulated += frame->content;
            if (!think) {
                const QString t = accumulated.trimmed();
                if (t.startsWith(thinkOpen))
                    throw EngineError(localizedEngineText(u"The model opened a reasoning block even though thinking "
                                                          u"was disabled. Generation was stopped immediately."_qs),
                                      EngineError::Kind::thinkingLeak);
                // "<th" could still become the tag, so it is not shown yet; blank text trims to an
                // empty prefix and is held back too, while "<b" fails the test and is reported.
                if (thinkOpen.startsWith(t))
                    return true; // may still grow into the tag
            }
            if (onPartial)
                onPartial(visible());
        }
        // Only noted here; streamChat raises the error once reading has ended.
        if (frame->finishReason == u"length"_qs)
            truncated = true;
        return !frame->done;
    }
};

QString streamChat(const HttpRequest& request, const Server& server, bool think, const ActivityCallback& onActivity,
                   const PartialCallback& onPartial, std::stop_token token)
{
    StreamReader reader{think, server.kind == Server::Kind::ollama, isThinkingModel(server), onActivity, onPartial,
                        token};
    LineSink sink([&](const QString& line) { return reader.read(line); });
    EngineServices::current().requiredHttp().send(request, sink, token);
    // The order of these checks decides which failure the caller sees: the HTTP status, then the
    // reader's exception, then a stop, then truncation.
    if (sink.status() >= 300)
        throw statusError(sink.status());
    // Has to run before the failure test, since reading the last line can itself throw and be
    // recorded.
    sink.finish();
    if (sink.failure())
        std::rethrow_exception(sink.failure());
    if (token.stop_requested())
        throw CancellationError();
    if (reader.truncated)
        throw EngineError(localizedEngineText(u"Translation truncated: the model hit its output token limit "
                                              u"(done_reason=length)."_qs),
                          EngineError::Kind::outputLimit);
    return reader.visible().trimmed();
}

} // namespace

QUrl appendingPath(QUrl url, const QString& component)
{
    // Paths "/v1" and "/v1/" both give "/v1/chat/completions" for the component
    // "chat/completions".
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + component);
    return url;
}

// The wanted output plus a margin and a reasoning allowance, capped by what the context leaves
// free. With numCtx 8192, prompts estimated at 1000 tokens, a budget of 2000 and no thinking, room
// is 6936, the margin 200 and the result 2200.
int chatOutputLimit(const QString& system, const QString& user, bool think, int numCtx, int outputBudget,
                    Server::Kind kind)
{
    const int input = estimateTokens(system) + estimateTokens(user);
    // Stays at 1 or more even when the prompts alone exceed the context, so no zero or negative
    // limit is sent.
    const int room = std::max(1, numCtx - (input + 256));
    int want = outputBudget;
    int margin = 128;
    // A tiny budget is raised to 64 and keeps the margin of 128, so 192 tokens are wanted before
    // the caps.
    if (outputBudget < 64)
        want = 64;
    else
        margin = std::clamp(outputBudget / 10, 128, 512);
    // Reasoning spends output tokens as well, so it gets its own share, sized by the user text,
    // and does not eat into the answer's.
    const int allowance = think ? std::clamp(estimateTokens(user), 1024, 4096) : 0;
    const int limit = want + margin + allowance;
    if (kind == Server::Kind::openAICompatible)
        return std::min({limit, room, 16384});
    return std::min(limit, room);
}

QUrl chatURL(const Server& server)
{
    if (server.kind == Server::Kind::ollama) {
        QString base = server.baseURL.toString();
        // Ollama's own chat route lies beside the OpenAI-style prefix, not under it, so the prefix
        // has to go first.
        base.remove(u"/v1"_qs);
        return appendingPath(QUrl(base), u"api/chat"_qs);
    }
    return appendingPath(server.baseURL, u"chat/completions"_qs);
}

QByteArray chatRequestBody(const QString& system, const QString& user, const Server& server, bool think,
                           double temperature, int numCtx, int outputLimit)
{
    const QJsonArray messages{QJsonObject{{u"role"_qs, u"system"_qs}, {u"content"_qs, system}},
                              QJsonObject{{u"role"_qs, u"user"_qs}, {u"content"_qs, user}}};
    QJsonObject body{{u"model"_qs, server.model}, {u"messages"_qs, messages}, {u"stream"_qs, true}};
    // Ollama takes the sampling and size settings inside "options"; the other format takes them at
    // the top level, and there neither the context size nor the thinking switch is sent.
    if (server.kind == Server::Kind::ollama) {
        body.insert(u"think"_qs, think);
        // Asks Ollama to keep the model loaded for 30 minutes after the request, so a following
        // one need not wait for a reload.
        body.insert(u"keep_alive"_qs, u"30m"_qs);
        body.insert(u"options"_qs, QJsonObject{{u"temperature"_qs, temperature},
                                               {u"num_ctx"_qs, numCtx},
                                               {u"num_predict"_qs, outputLimit}});
    } else {
        body.insert(u"temperature"_qs, temperature);
        body.insert(u"max_tokens"_qs, outputLimit);
    }
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

std::optional<StreamFrame> parseStreamFrame(const QString& rawLine, bool isOllama)
{
    QString line = rawLine;
    // Server-sent events put this prefix before the JSON, while Ollama sends bare JSON lines; one
    // parser takes both.
    if (line.startsWith(u"data: "_qs))
        line = line.mid(6);
    if (line.isEmpty() || line == u"[DONE]"_qs)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    StreamFrame frame;
    if (isOllama) {
        const QJsonObject message = object.value(u"message"_qs).toObject();
        frame.content = stringAt(message, u"content"_qs).value_or(QString());
        frame.thinking = stringAt(message, u"thinking"_qs).value_or(QString());
        frame.finishReason = stringAt(object, u"done_reason"_qs);
        const QJsonValue done = object.value(u"done"_qs);
        frame.done = done.isBool() && done.toBool();
        return frame;
    }
    const QJsonArray choices = object.value(u"choices"_qs).toArray();
    // Some chunks come with an empty "choices" array; first() must not be called on it, and such a
    // chunk becomes a frame without text.
    const QJsonObject choice = choices.isEmpty() ? QJsonObject() : choices.first().toObject();
    const QJsonObject delta = choice.value(u"delta"_qs).toObject();
    frame.content = stringAt(delta, u"content"_qs).value_or(QString());
    // Servers differ in the name of the reasoning field; "thinking" wins when both are strings.
    frame.thinking = stringAt(delta, u"thinking"_qs).value_or(stringAt(delta, u"reasoning_content"_qs).value_or(QString()));
    frame.finishReason = stringAt(choice, u"finish_reason"_qs);
    return frame;
}

// Removes blocks one after another from the front: "<think>a</think> <think>b</think>Hi" becomes
// "Hi". A tag that follows ordinary text is left alone.
QString stripThinkBlocks(const QString& input)
{
    QString text = input;
    while (true) {
        qsizetype i = 0;
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\n' || text[i] == u'\t' || text[i] == u'\r'))
            ++i;
        // The whitespace is skipped only for the test, so text without a leading block comes back
        // with its spaces intact.
        if (!QStringView(text).mid(i).startsWith(thinkOpen))
            return text;
        const qsizetype close = text.indexOf(u"</think>"_qs);
        // The block is still open, so all the text so far is reasoning and nothing is visible yet.
        if (close < 0)
            return QString();
        // 8 is the length of "</think>".
        text = text.mid(close + 8);
    }
}

namespace {

// The newest whole answer the in-process engine reported. The engine calls
// back on the main thread; the worker that waits for the answer takes the
// text from here and hands it on, so the caller's callbacks run on that
// worker, in order, and never after the answer has been returned.
struct BuiltInProgress {
    // Guards both latest and fresh, which the main thread writes and the worker takes.
    std::mutex mutex;
    std::condition_variable changed;
    QString latest;
    bool fresh = false;
};

// How long the waiting worker sleeps between looks at a finished answer when
// no text arrives.
constexpr auto builtInPollInterval = 50ms;

void relayBuiltInProgress(const QFuture<QString>& future, BuiltInProgress& progress,
                          const ActivityCallback& onActivity, const PartialCallback& onPartial,
                          const std::stop_token& token)
{
    std::unique_lock lock(progress.mutex);
    // Finishing the future does not signal the condition, so the wait is timed and this test runs
    // again at least every 50 ms while no text arrives.
    while (!future.isFinished() && !token.stop_requested()) {
        progress.changed.wait_for(lock, builtInPollInterval, [&] { return progress.fresh; });
        if (!progress.fresh || token.stop_requested())
            continue;
        // Texts that arrive during a callback overwrite each other; nothing is lost, because each
        // one holds the whole answer so far.
        const QString soFar = std::exchange(progress.latest, QString());
        progress.fresh = false;
        // The callbacks run unlocked, otherwise onToken would block the main thread on this mutex
        // until they return.
        lock.unlock();
        if (onActivity)
            onActivity();
        if (onPartial)
            onPartial(soFar);
        lock.lock();
    }
}

} // namespace

QString generateBuiltIn(const Server& server, const QString& system, const QString& user,
                        const ActivityCallback& onActivity, const PartialCallback& onPartial, std::stop_token token)
{
    if (onActivity)
        onActivity();
    const EngineServices services = EngineServices::current();
    if (!services.generate)
        throw std::logic_error("the translation engine was made without the in-process model");
    // Shared, because the engine may still report a token after this function has left on a stop.
    const auto progress = std::make_shared<BuiltInProgress>();
    // The model is asked on the main thread; a stop (the job's, or its pool
    // draining from the main thread) ends the wait for that thread. The call
    // holds its own copies: it may run after this wait has given up.
    const std::optional<QFuture<QString>> future = callOnMainThreadUnlessStopped<QFuture<QString>>(
        [services, model = server.model, system, user, progress, token] {
            ChatRequest request;
            request.model = BuiltinModels::resolve(model.isEmpty() ? SettingsKeys::builtinLLMModelRaw.read() : model);
            request.instructions = system;
            request.prompt = user;
            request.status = builtInGenerationLog;
            request.onToken = [progress](const QString& soFar) {
                {
                    std::lock_guard lock(progress->mutex);
                    progress->latest = soFar;
                    progress->fresh = true;
                }
                // Signalled after the inner block has released the mutex, so the woken worker can
                // take it at once.
                progress->changed.notify_one();
            };
            return services.generate(std::move(request), token);
        },
        token);
    if (!future)
        throw CancellationError(); // stopped, or the application is going away
    if (onActivity || onPartial)
        relayBuiltInProgress(*future, *progress, onActivity, onPartial, token);
    // Needed after the relay too: the relay may be skipped, and it also ends on a stop, before the
    // answer exists.
    if (!waitForFinishedUnlessStopped(*future, token))
        throw CancellationError();
    // result() rethrows an exception stored in the future, so a failed generation leaves the
    // function here.
    const QString text = future->result();
    // A stop may have cut the generation short, so its text is dropped instead of being returned
    // as an answer.
    if (token.stop_requested())
        throw CancellationError();
    if (onActivity)
        onActivity();
    // The relay may end before it has passed on the last update, so the complete text is reported
    // once more.
    if (onPartial)
        onPartial(text);
    return text;
}

QString chat(const QString& system, const QString& user, const Server& server, bool think, double temperature,
             int numCtx, int outputBudget, const ActivityCallback& onActivity, const PartialCallback& onPartial,
             std::stop_token token)
{
    // It waits for the model, which itself works through the main thread.
    if (isMainThread())
        throw std::logic_error("a translation request blocks and must not run on the main thread");
    // The thinking switch, temperature, context size and output budget have no effect on this
    // route: generateBuiltIn takes none of them.
    if (server.kind == Server::Kind::builtInMLX)
        return generateBuiltIn(server, system, user, onActivity, onPartial, token);
    HttpRequest request;
    request.url = chatURL(server);
    request.method = "POST";
    request.headers.set("Content-Type", "application/json");
    request.headers.set("Authorization", chatAuthorization);
    request.body = chatRequestBody(system, user, server, think, temperature, numCtx,
                                   chatOutputLimit(system, user, think, numCtx, outputBudget, server.kind));
    // The whole document goes to the descriptor's origin only: no redirect guard.
    request.stallTimeout = chatTimeout;
    // With both limits at 1800 seconds, a model that stays silent while it loads is not cut off
    // earlier by the stall limit.
    request.totalTimeout = chatTimeout;
    return streamChat(request, server, think, onActivity, onPartial, token);
}

bool isTransientError(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        // The type behind an exception_ptr can only be tested by rethrowing it into matching catch
        // clauses.
        std::rethrow_exception(error);
    } catch (const EngineError& failure) {
        return failure.kind() == EngineError::Kind::transient;
    } catch (const HttpError& failure) {
        switch (failure.kind()) {
        case HttpError::Kind::TimedOut:
        case HttpError::Kind::CannotFindHost:
        case HttpError::Kind::CannotConnect:
        case HttpError::Kind::ConnectionLost:
            return true;
        default:
            return false;
        }
    } catch (...) {
        // An unrecognised type is not worth a repeat.
        return false;
    }
}

QString errorDescription(const std::exception_ptr& error)
{
    if (!error)
        return QString();
    try {
        // Catch clauses are tried in order, so the types with their own message stand before
        // std::exception, whose handler would describe a derived error by what().
        std::rethrow_exception(error);
    } catch (const EngineError& failure) {
        return failure.message();
    } catch (const HttpError& failure) {
        return failure.message();
    } catch (const MLXError& failure) {
        return failure.message();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return u"unknown error"_qs;
    }
}

CausedFailure causedError(const std::exception_ptr& error)
{
    // Made once and used twice, so the cause is looked up from the same words the surface shows.
    const QString description = errorDescription(error);
    return {description, carriedFailureCause(error, description)};
}

} // namespace qm::TranslationEngine
