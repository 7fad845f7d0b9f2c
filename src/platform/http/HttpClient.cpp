// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http/HttpClient.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "platform/http/HttpError.h"
#include "platform/http/HttpHeaderLines.h"

#include <QFile>

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace qm {

namespace {

// Sends an HTTP request through libcurl and streams the answer into a sink, following redirects
// hop by hop under the caller's control. A client call builds a one-use exchange, which owns the
// multi handle and loops over hops; each hop gets a fresh easy handle, whose callbacks collect the
// head and pass body bytes on. The callbacks run inside the drive loop on the calling thread, so
// the hop's state needs no lock. A sink's refusal or exception is stored in the hop and acted on
// only after libcurl has returned. What a redirect changes is kept in a separate copy of the
// request.
constexpr long receiveBufferBytes = 512 * 1024;
constexpr long uploadBufferBytes = 512 * 1024;
// The longest sleep between two checks of the time limits, so a timeout may be noticed about this
// much late. Cancellation does not wait for it, because the stop callback wakes the poll.
constexpr long pollIntervalMs = 100;
// Bounds the memory spent on the body of a redirect while it is still open whether the guard
// accepts the target.
constexpr qsizetype maxRedirectBodyBytes = 64 * 1024;

void initialiseCurlOnce()
{
    static std::once_flag once;
    // Clients may be constructed on several threads at once; call_once makes the later ones wait
    // until the global set-up has finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

bool isTokenCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// A header name or value that could smuggle a second header or a second request
// into the exchange is refused outright.
void validateHeader(const QByteArray& name, const QByteArray& value)
{
    // An empty name fails, while an empty value passes and gets its own form in `buildHeaders`. A
    // zero byte is refused because libcurl takes each header line as a C string and would cut it
    // there.
    const bool nameOk = !name.isEmpty() && std::all_of(name.begin(), name.end(), isTokenCharacter);
    const bool valueOk = !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
    if (!nameOk || !valueOk)
        throw HttpError(HttpError::Kind::InvalidRequest, QStringLiteral("malformed header field"));
}

bool isSupportedUrl(const QUrl& url)
{
    // Checked for each hop, so a redirect to another scheme, such as ftp, fails even when the
    // guard accepted it.
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

bool isFollowableRedirect(long status)
{
    // Other 3xx statuses, such as 304, are ordinary answers and go straight to the sink.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

HttpError::Kind kindOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpError::Kind::CannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return HttpError::Kind::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::Kind::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return HttpError::Kind::SecureConnectionFailed;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return HttpError::Kind::ConnectionLost;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpError::Kind::InvalidRequest;
    // Also takes in the abort that follows a failed read of the body file.
    default:
        return HttpError::Kind::Other;
    }
}

// The part of a request that may change from hop to hop of an exchange.
struct HopRequest {
    QUrl url;
    QByteArray method;
    QByteArray body;
    QString bodyFilePath;
    HttpHeaders headers;
};

// Feeds a request body from a file to libcurl piece by piece.
class BodyFileReader {
public:
    explicit BodyFileReader(const QString& path)
        : m_file(path)
    {
        // The file is opened before the transfer is set up, so an unreadable body fails without a
        // connection being made.
        if (!m_file.open(QIODevice::ReadOnly))
            throw HttpError(HttpError::Kind::InvalidRequest, QStringLiteral("cannot open the body file: ") + m_file.errorString());
        // The size is taken once and announced as the length of the upload, so the file must not
        // change while it is being sent.
        m_size = m_file.size();
    }

    qint64 size() const { return m_size; }

    static size_t readCallback(char* buffer, size_t size, size_t count, void* self)
    {
        QFile& file = static_cast<BodyFileReader*>(self)->m_file;
        const qint64 read = file.read(buffer, qint64(size * count));
        // Zero tells libcurl that the body has ended, so a read error needs the separate abort
        // code; otherwise it would look like the end of the file.
        return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
    }

    // libcurl rewinds the body when it must send it again on a new connection.
    static int seekCallback(void* self, curl_off_t offset, int origin)
    {
        QFile& file = static_cast<BodyFileReader*>(self)->m_file;
        return origin == SEEK_SET && file.seek(offset) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_CANTSEEK;
    }

private:
    QFile m_file;
    qint64 m_size = 0;
};

// One hop of an exchange: one request and the response it gets. The response
// head is judged when its first body byte arrives (or when the hop ends without
// a body), so interim heads (100 Continue, a proxy's CONNECT answer) are skipped.
class Hop {
public:
    enum class Outcome { Delivered, Follow };

    // Keeps references to the request, sink and clock, which must outlive the hop. The stall time
    // counts from here, so connecting is included.
    Hop(const HttpRequest& request, HttpResponseSink& sink, Clock& clock)
        : m_request(request)
        , m_sink(sink)
        , m_clock(clock)
        , m_lastActivity(clock.now())
    {
    }

    static size_t headerCallback(char* buffer, size_t size, size_t count, void* self)
    {
        return static_cast<Hop*>(self)->onHeaderLine(QByteArray(buffer, qsizetype(size * count)));
    }

    static size_t writeCallback(char* buffer, size_t size, size_t count, void* self)
    {
        return static_cast<Hop*>(self)->onBody(buffer, size * count);
    }

    void attach(CURL* easy)
    {
        // libcurl writes into the error buffer for as long as the handle lives, so the hop must
        // outlive the handle. `runHop` ensures this by owning the handle itself while the caller
        // owns the hop.
        m_easy = easy;
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorText);
    }

    QString errorText() const { return QString::fromUtf8(m_errorText); }

    Clock::TimePoint lastActivity() const { return m_lastActivity; }
    bool endedBySink() const { return m_endedBySink; }
    std::exception_ptr sinkError() const { return m_sinkError; }
    const std::optional<QUrl>& followTarget() const { return m_followTarget; }
    HttpResponse& response() { return m_response; }

    // Completes the hop after libcurl reported success.
    void finish()
    {
        // A hop without body bytes, such as the answer to HEAD or a 204, has not been judged yet.
        // Must run while the easy handle still exists, since both steps query it.
        if (!m_judged && !judgeHead())
            return;
        if (m_redirectPending)
            decideRedirect();
    }

private:
    size_t onHeaderLine(const QByteArray& line)
    {
        m_lastActivity = m_clock.now();
        readHeaderLine(line, m_response.headers);
        // Anything but the full line length would make libcurl fail the transfer.
        return size_t(line.size());
    }

    size_t onBody(const char* data, size_t size)
    {
        m_lastActivity = m_clock.now();
        // Returning 0 for a non-empty piece makes libcurl stop with a write error. `runHop` looks
        // at the sink's state before that result, so the stop is not reported as a network
        // failure.
        if (!m_judged && !judgeHead())
            return 0;
        if (m_redirectPending) {
            // Kept in case the guard refuses the hop and this becomes the answer.
            const qsizetype room = maxRedirectBodyBytes - m_redirectBody.size();
            // With 60 KiB held and 16 KiB arriving, 4 KiB are kept. The full size is still
            // returned, so the transfer runs to its end and the redirect can be decided.
            m_redirectBody.append(data, std::min<qsizetype>(room, qsizetype(size)));
            return size;
        }
        return deliverBody(data, size) ? size : 0;
    }

    bool deliverBody(const char* data, size_t size)
    {
        // Once the sink has refused or thrown, it gets no further body calls.
        if (m_endedBySink || m_sinkError)
            return false;
        return toSink([&] { return m_sink.onData(data, qsizetype(size)); });
    }

    // Hands the sink one call: false when it asked to end the exchange or
    // threw, which is kept to be rethrown on the caller's thread.
    template <typename Call>
    bool toSink(Call call)
    {
        // The sink is called from within libcurl's C code, through which an exception must not
        // unwind; it is stored here and rethrown by `runHop`.
        try {
            if (!call()) {
                m_endedBySink = true;
                return false;
            }
        } catch (...) {
            m_sinkError = std::current_exception();
            return false;
        }
        return true;
    }

    // Reads the head from the handle. A redirect that the guard may follow is
    // decided once the hop has ended (libcurl resolves the target only then);
    // any other head goes to the sink now. False when the exchange is to end.
    bool judgeHead()
    {
        // Set before the sink is called, so the head is judged once even if the sink refuses it or
        // throws.
        m_judged = true;
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        m_response.status = int(status);
        const char* effective = nullptr;
        curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &effective);
        if (effective)
            m_response.url = QUrl(QString::fromUtf8(effective));
        // Stays at -1 when the server announces no length, as with a chunked body.
        curl_off_t length = -1;
        curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        m_response.contentLength = length;

        // Without a guard, or without a Location field, the redirect response is itself the answer
        // and its body streams to the sink without the 64 KiB cap.
        if (isFollowableRedirect(status) && m_response.headers.contains("Location") && m_request.redirectGuard) {
            m_redirectPending = true;
            return true;
        }
        return deliverHead();
    }

    bool deliverHead()
    {
        return toSink([&] { return m_sink.onResponse(m_response); });
    }

    // Offers the redirect target to the guard; a refused (or unresolvable)
    // target makes the redirect response itself the answer.
    void decideRedirect()
    {
        m_redirectPending = false;
        const char* location = nullptr;
        // With automatic following switched off, libcurl reports here the absolute address it
        // would have gone to, so a relative Location such as "/b" is already resolved.
        curl_easy_getinfo(m_easy, CURLINFO_REDIRECT_URL, &location);
        if (location) {
            const RedirectTarget target{QUrl(QString::fromUtf8(location)),
                                        QString::fromUtf8(m_response.headers.value("Location").value_or(QByteArray()))};
            // The sink has seen nothing of this hop yet; on acceptance the head and the kept body
            // are dropped with the hop, and the sink receives only the final response.
            if (m_request.redirectGuard(target)) {
                m_followTarget = target.url;
                return;
            }
            m_response.refusedRedirect = target.url;
        }
        // The head goes first, and the kept body follows in a single call only if the sink
        // accepted the head.
        if (deliverHead() && !m_redirectBody.isEmpty())
            deliverBody(m_redirectBody.constData(), size_t(m_redirectBody.size()));
    }

    const HttpRequest& m_request;
    HttpResponseSink& m_sink;
    Clock& m_clock;
    CURL* m_easy = nullptr;
    Clock::TimePoint m_lastActivity;
    HttpResponse m_response;
    bool m_judged = false;
    bool m_endedBySink = false;
    std::exception_ptr m_sinkError;
    std::optional<QUrl> m_followTarget;
    bool m_redirectPending = false;
    QByteArray m_redirectBody;
    char m_errorText[CURL_ERROR_SIZE] = {};
};

class BodyCollector final : public HttpResponseSink {
public:
    explicit BodyCollector(qint64 limit) : m_limit(limit) {}

    bool onResponse(const HttpResponse&) override { return true; }

    bool onData(const char* data, qsizetype size) override
    {
        // With a limit of 10 and 8 bytes held, a piece of 5 adds 2 and ends the exchange. A body
        // of exactly 10 bytes is not truncated, as only a byte beyond the limit sets the flag.
        if (size > m_limit - m_body.size()) {
            m_body.append(data, m_limit - m_body.size());
            m_truncated = true;
            return false;
        }
        m_body.append(data, size);
        return true;
    }

    QByteArray takeBody() { return std::move(m_body); }
    bool truncated() const { return m_truncated; }

private:
    qint64 m_limit;
    QByteArray m_body;
    bool m_truncated = false;
};

// Runs one exchange: hop after hop until a response is delivered.
class Exchange {
public:
    // Holds the configuration, request and sink by reference, so they must outlive the exchange;
    // `send` runs it to completion within one expression.
    Exchange(const HttpClient::Configuration& configuration, const HttpRequest& request,
             HttpResponseSink& sink, std::stop_token token)
        : m_configuration(configuration)
        , m_request(request)
        , m_sink(sink)
        , m_token(std::move(token))
        , m_clock(configuration.clock ? *configuration.clock : Clock::system())
    {
    }

    HttpResponse run()
    {
        throwIfCancelled(m_token);
        for (const auto& [name, value] : m_request.headers.fields())
            validateHeader(name, value);

        m_multi.reset(curl_multi_init());
        if (!m_multi)
            throw HttpError(HttpError::Kind::Other, QStringLiteral("curl_multi_init failed"));
        CURLM* multi = m_multi.get();
        // Registered after the multi handle exists and destroyed when `run` leaves, before the
        // handle is freed. Its destructor waits for a callback in progress, so no wake-up reaches
        // a dead handle.
        const std::stop_callback wake(m_token, [multi] { curl_multi_wakeup(multi); });
        // Set once before the first hop, so the total limit spans all redirects, whereas the stall
        // limit starts afresh with each hop.
        if (m_request.totalTimeout)
            m_deadline = m_clock.now() + *m_request.totalTimeout;

        // The method is upper-cased because later comparisons are exact: "get" must match "GET".
        // Redirects edit this copy, never the caller's request.
        HopRequest hopRequest{m_request.url, m_request.method.toUpper(), m_request.body, m_request.bodyFilePath,
                              m_request.headers};
        for (int redirects = 0;; ++redirects) {
            // A new hop per round keeps the headers, flags and error text of a redirect out of the
            // next response.
            Hop hop(m_request, m_sink, m_clock);
            runHop(hop, hopRequest);
            if (!hop.followTarget())
                return std::move(hop.response());
            // Counts followed redirects only: with a maximum of 2, three requests may be sent and
            // an accepted redirect from the third throws. A refused one is returned as the answer
            // even at the limit.
            if (redirects >= m_request.maxRedirects)
                throw HttpError(HttpError::Kind::TooManyRedirects);
            prepareRedirect(hop, hopRequest);
        }
    }

private:
    // The next hop of a followed redirect: 303 (and 301/302 after a POST) turn
    // into a GET without a body, and credentials never travel to another origin.
    void prepareRedirect(Hop& hop, HopRequest& next)
    {
        const QUrl target = *hop.followTarget();
        const int status = hop.response().status;
        // A PUT answered by 302 keeps its method and body, as does any request answered by 307 or
        // 308. The content headers go along with the body they described.
        if ((status == 303 && next.method != "HEAD") || ((status == 301 || status == 302) && next.method == "POST")) {
            next.method = "GET";
            next.body.clear();
            next.bodyFilePath.clear();
            next.headers.remove("Content-Type");
            next.headers.remove("Content-Length");
        }
        // Compares with the hop just made, so the address may be replaced only afterwards. The
        // removal is lasting: going from A to B and back to A does not restore the credentials.
        if (!sameOrigin(next.url, target)) {
            next.headers.remove("Authorization");
            next.headers.remove("Proxy-Authorization");
            next.headers.remove("Cookie");
        }
        next.url = target;
    }

    void runHop(Hop& hop, const HopRequest& request)
    {
        if (!isSupportedUrl(request.url))
            throw HttpError(HttpError::Kind::InvalidRequest, QStringLiteral("unsupported address"));
        // Opened per hop, so a followed redirect sends the body from its start.
        std::optional<BodyFileReader> bodyFile;
        // `configure` sends no body for GET and HEAD, so the file is not even opened for them.
        // Declared before the easy handle, the reader outlives it.
        if (!request.bodyFilePath.isEmpty() && request.method != "GET" && request.method != "HEAD")
            bodyFile.emplace(request.bodyFilePath);
        EasyHandle easy(curl_easy_init());
        if (!easy)
            throw HttpError(HttpError::Kind::Other, QStringLiteral("curl_easy_init failed"));
        hop.attach(easy.get());
        const QByteArray urlText = request.url.toString(QUrl::FullyEncoded).toUtf8();
        // libcurl does not copy this list, so it has to stay alive until the transfer is over.
        HeaderList headerList = buildHeaders(request.headers);
        configure(easy.get(), hop, urlText, request.method, request.body, headerList.get());
        if (bodyFile)
            streamBodyFrom(easy.get(), *bodyFile);

        CURLM* multi = m_multi.get();
        curl_multi_add_handle(multi, easy.get());
        // Declared last so that it is destroyed first: the easy handle leaves the multi handle
        // before it is cleaned up, also when `drive` throws on a timeout or cancellation.
        struct Detach {
            CURLM* multi;
            CURL* easy;
            ~Detach() { curl_multi_remove_handle(multi, easy); }
        } detach{multi, easy.get()};

        const CURLcode result = drive(hop);
        // The order matters: a sink that threw or stopped also leaves a write error in `result`,
        // which would otherwise hide the real cause.
        if (hop.sinkError())
            std::rethrow_exception(hop.sinkError());
        if (hop.endedBySink()) {
            hop.response().endedBySink = true;
            return;
        }
        if (result != CURLE_OK) {
            throw HttpError(kindOf(result), QString::fromUtf8(curl_easy_strerror(result)) + QLatin1String(": ") + hop.errorText());
        }
        hop.finish();
        // Checked again because `finish` may itself call the sink, for a response without a body
        // or a refused redirect.
        if (hop.sinkError())
            std::rethrow_exception(hop.sinkError());
        if (hop.endedBySink())
            hop.response().endedBySink = true;
    }

    // Drives the transfer until it ends; checks the stop token and the time
    // limits between polls. Returns libcurl's result of the transfer.
    CURLcode drive(Hop& hop)
    {
        CURLM* multi = m_multi.get();
        for (;;) {
            int running = 0;
            const CURLMcode code = curl_multi_perform(multi, &running);
            if (code != CURLM_OK)
                throw HttpError(HttpError::Kind::Other, QString::fromUtf8(curl_multi_strerror(code)));
            // Tested before cancellation and the time limits, so a transfer that has just
            // completed still counts.
            if (running == 0)
                break;
            throwIfCancelled(m_token);
            const Clock::TimePoint now = m_clock.now();
            if (now - hop.lastActivity() > m_request.stallTimeout || (m_deadline && now >= *m_deadline))
                throw HttpError(HttpError::Kind::TimedOut);
            // Returns early on socket activity or a wake-up. A wake-up sent just before this call
            // is not lost, as it ends the next poll.
            curl_multi_poll(multi, nullptr, 0, pollIntervalMs, nullptr);
        }
        int remaining = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &remaining)) {
            // The multi handle carries one transfer at a time, so the first completion message is
            // this hop's.
            if (message->msg == CURLMSG_DONE)
                return message->data.result;
        }
        return CURLE_OK;
    }

    HeaderList buildHeaders(const HttpHeaders& headers) const
    {
        curl_slist* list = nullptr;
        auto append = [&list](const QByteArray& line) {
            // On failure the old list is left untouched and still has to be freed here, since no
            // smart pointer owns it until the end.
            curl_slist* grown = curl_slist_append(list, line.constData());
            if (!grown) {
                curl_slist_free_all(list);
                throw HttpError(HttpError::Kind::Other, QStringLiteral("out of memory"));
            }
            list = grown;
        };
        for (const auto& [name, value] : headers.fields()) {
            // "Name;" is libcurl's way of sending a field with an empty value.
            append(value.isEmpty() ? name + ';' : name + ": " + value);
        }
        if (!headers.contains("User-Agent") && !m_configuration.userAgent.isEmpty())
            append("User-Agent: " + m_configuration.userAgent);
        // libcurl adds "Expect: 100-continue" to larger uploads; it only costs a round trip.
        if (!headers.contains("Expect"))
            append("Expect:");
        return HeaderList(list);
    }

    void configure(CURL* easy, Hop& hop, const QByteArray& url, const QByteArray& method,
                   const QByteArray& body, curl_slist* headers) const
    {
        curl_easy_setopt(easy, CURLOPT_URL, url.constData());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // Redirects must come back as plain responses, or libcurl would follow them without asking
        // the guard.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps libcurl from using signals, which are process-wide and unsuited to calls from
        // worker threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_configuration.trustedCertificatesPem.isEmpty()) {
            curl_blob blob{const_cast<char*>(m_configuration.trustedCertificatesPem.constData()),
                           size_t(m_configuration.trustedCertificatesPem.size()), CURL_BLOB_COPY};
            curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
            // Clears the certificate directory too, so that the given certificates replace that
            // source of trust instead of adding to it.
            curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        }
        curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, receiveBufferBytes);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Hop::headerCallback);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &hop);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Hop::writeCallback);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &hop);

        if (method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else if (method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            // The size has to be set before the copy: libcurl then copies exactly that many bytes,
            // and a body containing zero bytes stays whole.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.constData());
            // Changes only the verb on the request line; a PUT or PATCH still sends its body by
            // the POST path.
            if (method != "POST")
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
        }
    }

    // Replaces the in-memory body that `configure` set by the file's contents.
    static void streamBodyFrom(CURL* easy, BodyFileReader& reader)
    {
        // Must come after `configure`, whose body pointer would otherwise take precedence over the
        // read callback.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(reader.size()));
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &BodyFileReader::readCallback);
        curl_easy_setopt(easy, CURLOPT_READDATA, &reader);
        curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &BodyFileReader::seekCallback);
        curl_easy_setopt(easy, CURLOPT_SEEKDATA, &reader);
        curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, uploadBufferBytes);
    }

    const HttpClient::Configuration& m_configuration;
    const HttpRequest& m_request;
    HttpResponseSink& m_sink;
    std::stop_token m_token;
    Clock& m_clock;
    MultiHandle m_multi;
    std::optional<Clock::TimePoint> m_deadline;
};

} // namespace

HttpClient::HttpClient()
    : HttpClient(Configuration{})
{
}

HttpClient::HttpClient(Configuration configuration)
    : m_configuration(std::move(configuration))
{
    // Done in the constructor, so the global set-up precedes any handle this client creates.
    initialiseCurlOnce();
}

const HttpClient& HttpClient::shared()
{
    static const HttpClient client;
    return client;
}

HttpResponse HttpClient::send(const HttpRequest& request, HttpResponseSink& sink, std::stop_token token) const
{
    return Exchange(m_configuration, request, sink, std::move(token)).run();
}

HttpResponse HttpClient::fetch(const HttpRequest& request, qint64 maxBodyBytes, std::stop_token token) const
{
    // A negative maximum counts as 0, which turns any non-empty body into a truncated, empty one.
    BodyCollector collector(std::max<qint64>(0, maxBodyBytes));
    HttpResponse response = send(request, collector, std::move(token));
    response.body = collector.takeBody();
    response.bodyTruncated = collector.truncated();
    // Here the collector was the sink that stopped, which `bodyTruncated` already tells the
    // caller.
    response.endedBySink = false;
    return response;
}

} // namespace qm
