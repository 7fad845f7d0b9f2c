// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/RegionalMirrorRequests.h"

#include "base/Json.h"
#include "models/ModelTestSupport.h"
#include "models/RegionalModelDownloader.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpClient.h"
#include "support/https/HttpsTestServer.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using DownloadError = RegionalModelDownloader::DownloadError;
using Provider = RegionalModelDistribution::Provider;
using test::HttpsTestServer;

// Forty lower-case hex digits, the form the upstream rule accepts. A test below derives rejected
// values from it by changing the case or cutting one digit.
const QString revision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

// Gives the pack both an object-storage base and a cloud-disk link. Tests start from this and
// change just the field under test.
RegionalModelDistribution::Pack mirrorPack()
{
    RegionalModelDistribution::Pack pack = test::makePack(QStringLiteral("voice-pack"), QStringLiteral("owner/voice")).pack;
    pack.objectStorageBaseURL = QStringLiteral("https://storage.yandexcloud.net/bucket/voice");
    pack.yandexPublicKey = QStringLiteral("https://disk.yandex.ru/d/AbCdEf");
    return pack;
}

// The digest and size are fillers of a plausible form: these tests build requests and do not
// download the file, so neither is checked against content.
RegionalModelDistribution::FileArtifact mirrorFile(const QString& relativePath, const QString& mirrorPath)
{
    RegionalModelDistribution::FileArtifact file;
    file.relativePath = relativePath;
    file.sha256 = QString(64, u'a');
    file.byteCount = 10;
    file.yandexPath = mirrorPath;
    return file;
}

// Reduces a call to the kind of DownloadError it throws. Other exception types are not caught
// here, so they fail the calling test instead of passing for a kind.
DownloadError::Kind errorKindOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const DownloadError& error) {
        return error.kind();
    }
    // Records the failure even if the caller's comparison were to match. The value returned next
    // is one that no test in this file expects.
    ADD_FAILURE() << "no DownloadError";
    return DownloadError::Kind::conflictingManifestDestination;
}

TEST(RegionalMirrorRequestsTest, HostRulesOfEachSource)
{
    const HttpClient client;
    const RegionalMirrorRequests requests({}, client, {});
    const struct {
        const char* url;
        // True for the API host alone, and the port does not matter: the row with 8443 passes too.
        bool cloudDiskAPI;
        // Matching respects label borders: "downloader.disk.yandex.ru" passes, while
        // "evildisk.yandex.ru" merely ends in the same letters and fails. For the network domains
        // a subdomain is required, so bare "yandex.net" fails.
        bool cloudDiskLink;
        // Here the bare domains count as well, on other ports too, but "google.com.example.net"
        // fails because the name must be at the end of the host.
        bool googleDrive;
        // The one column where the port counts: huggingface.co passes with no port or with 443 and
        // fails with 8443. The storage networks need a subdomain, so "bucket.s3.amazonaws.com"
        // passes and "amazonaws.com" does not.
        bool upstream;
    } cases[] = {
        // The API host lies under the service's network domain, so a download
        // link may name it too.
        {"https://cloud-api.yandex.net/v1/disk", true, true, false, false},
        {"https://cloud-api.yandex.net:8443/v1/disk", true, true, false, false},
        {"https://downloader.disk.yandex.ru/disk/x", false, true, false, false},
        {"https://disk.yandex.com/x", false, true, false, false},
        {"https://disk.yandex.ru:8443/x", false, true, false, false},
        {"https://s123vla.storage.yandex.net/x", false, true, false, false},
        {"https://yandex.net/x", false, false, false, false},
        {"https://bucket.yandexcloud.net/x", false, true, false, false},
        {"https://yandexcloud.net/x", false, false, false, false},
        {"https://evildisk.yandex.ru/x", false, false, false, false},
        {"https://disk.yandex.ru.example.com/x", false, false, false, false},
        {"https://DOWNLOADER.Disk.Yandex.RU/x", false, true, false, false},
        {"http://downloader.disk.yandex.ru/x", false, false, false, false},
        {"https://user@downloader.disk.yandex.ru/x", false, false, false, false},
        {"https://user:pw@downloader.disk.yandex.ru/x", false, false, false, false},
        {"https://www.googleapis.com/drive/v3/files/x", false, false, true, false},
        {"https://doc-0s-1c.googleusercontent.com/x", false, false, true, false},
        {"https://google.com/x", false, false, true, false},
        {"https://googleapis.com:444/x", false, false, true, false},
        {"https://google.com.example.net/x", false, false, false, false},
        {"https://huggingface.co/owner/model", false, false, false, true},
        {"https://huggingface.co:443/owner/model", false, false, false, true},
        {"https://huggingface.co:8443/owner/model", false, false, false, false},
        {"https://cdn-lfs-us-1.hf.co/repos/x", false, false, false, true},
        {"https://cdn-lfs.huggingface.co/repos/x", false, false, false, true},
        {"https://bucket.s3.amazonaws.com/x", false, false, false, true},
        {"https://amazonaws.com/x", false, false, false, false},
        {"https://d111.cloudfront.net/x", false, false, false, true},
        {"https://cloudfront.net/x", false, false, false, false},
        {"https://notahuggingface.co/x", false, false, false, false},
        {"http://huggingface.co/x", false, false, false, false},
        {"https://u:p@huggingface.co/x", false, false, false, false},
        {"https:///nohost", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const QUrl url(QString::fromLatin1(c.url));
        // A redirect target carries both the parsed address and the text as written, because
        // parsing loses details such as the case of the scheme.
        const RedirectTarget target{url, QString::fromLatin1(c.url)};
        EXPECT_EQ(requests.isCloudDiskAPIHost(url), c.cloudDiskAPI);
        EXPECT_EQ(requests.isCloudDiskDownloadHost(url), c.cloudDiskLink);
        // Cloud-disk redirects follow the same rule as download links, so both are held to one
        // column.
        EXPECT_EQ(requests.isAllowedRedirectTarget(target, Provider::yandexDisk), c.cloudDiskLink);
        EXPECT_EQ(requests.isAllowedRedirectTarget(target, Provider::googleDrive), c.googleDrive);
        EXPECT_EQ(requests.isAllowedRedirectTarget(target, Provider::upstream), c.upstream);
        // An object-storage download is never redirected, whatever the target.
        EXPECT_FALSE(requests.isAllowedRedirectTarget(target, Provider::objectStorage));
    }
}

// The parser lower-cases a scheme, so the rule reads the Location as written:
// a relative one keeps the request's https, an absolute one must say "https".
TEST(RegionalMirrorRequestsTest, RedirectTargetsNameHttpsInLowerCaseAsWritten)
{
    const HttpClient client;
    const RegionalMirrorRequests requests({}, client, {});
    const struct {
        // The Location text. It alone decides these rows, since the resolved address is the same
        // in all of them.
        const char* written;
        const char* resolved;
        bool allowed;
    } cases[] = {
        {"https://huggingface.co/x", "https://huggingface.co/x", true},
        {"/x", "https://huggingface.co/x", true},
        {"//huggingface.co/x", "https://huggingface.co/x", true},
        {"HTTPS://huggingface.co/x", "https://huggingface.co/x", false},
        {"Https://huggingface.co/x", "https://huggingface.co/x", false},
        {"hTTps://huggingface.co/x", "https://huggingface.co/x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        // The resolved address is given by hand, so the rule is tested apart from the resolving of
        // relative addresses.
        const RedirectTarget target{QUrl(QString::fromLatin1(c.resolved)), QString::fromLatin1(c.written)};
        EXPECT_EQ(requests.isAllowedRedirectTarget(target, Provider::upstream), c.allowed);
    }
}

// The object's address is the base followed by the file's mirror path, piece by piece. "/a//b.bin"
// splits into "", "a", "" and "b.bin"; the empty pieces go and "a/b.bin" is appended. A base that
// breaks a rule yields noSources, not a repaired address.
TEST(RegionalMirrorRequestsTest, ObjectStorageAddressesStayOnTheTrustedBaseHost)
{
    const HttpClient client;
    const RegionalMirrorRequests requests({}, client, {});
    const struct {
        const char* name;
        // Optional, so that a pack with no base at all can be told from one with an unusable base.
        // Both end in noSources.
        std::optional<QString> base;
        QString mirrorPath;
        QString expected; // empty: no object-storage source
    } cases[] = {
        {"pieces are percent-encoded, separators kept", QStringLiteral("https://storage.yandexcloud.net/bucket/voice"),
         QStringLiteral("onnx/my model+v1.bin"),
         QStringLiteral("https://storage.yandexcloud.net/bucket/voice/onnx/my%20model+v1.bin")},
        {"empty pieces are dropped", QStringLiteral("https://storage.yandexcloud.net/bucket"),
         QStringLiteral("/a//b.bin"), QStringLiteral("https://storage.yandexcloud.net/bucket/a/b.bin")},
        {"the product's own download host", QStringLiteral("https://models.korventhal.com/packs"),
         QStringLiteral("a.bin"), QStringLiteral("https://models.korventhal.com/packs/a.bin")},
        {"a query would carry the object elsewhere", QStringLiteral("https://storage.yandexcloud.net/b?x=1"),
         QStringLiteral("a.bin"), {}},
        {"a fragment", QStringLiteral("https://storage.yandexcloud.net/b#f"), QStringLiteral("a.bin"), {}},
        {"an untrusted host", QStringLiteral("https://storage.example.com/b"), QStringLiteral("a.bin"), {}},
        {"plain http", QStringLiteral("http://storage.yandexcloud.net/b"), QStringLiteral("a.bin"), {}},
        {"credentials", QStringLiteral("https://u:p@storage.yandexcloud.net/b"), QStringLiteral("a.bin"), {}},
        {"no base address", std::nullopt, QStringLiteral("a.bin"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pack = mirrorPack();
        pack.objectStorageBaseURL = c.base;
        // The relative path differs from the mirror paths on purpose: "x.bin" appears in no
        // expected address, which shows that the mirror path is the one used.
        const auto file = mirrorFile(QStringLiteral("x.bin"), c.mirrorPath);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(errorKindOf([&] { requests.downloadRequest(Provider::objectStorage, file, pack); }),
                      DownloadError::Kind::noSources);
            continue;
        }
        const HttpRequest request = requests.downloadRequest(Provider::objectStorage, file, pack);
        // Fully encoded output keeps "%20" visible. The default formatting could show a space and
        // hide a missing encoding.
        EXPECT_EQ(request.url.toString(QUrl::FullyEncoded), c.expected);
        EXPECT_EQ(request.stallTimeout, std::chrono::seconds(60));
        // The object-storage request carries no extra headers, so nothing such as an API key goes
        // to that host.
        EXPECT_TRUE(request.headers.isEmpty());
    }
    // A file without a mirror path has no object-storage source.
    auto file = mirrorFile(QStringLiteral("x.bin"), {});
    // The helper stores an empty string, which is still a value. The reset makes the path absent,
    // which is the case meant here.
    file.yandexPath.reset();
    EXPECT_EQ(errorKindOf([&] { requests.downloadRequest(Provider::objectStorage, file, mirrorPack()); }),
              DownloadError::Kind::noSources);
}

// Both the API key and the resource key travel in headers. The address holds just the file id and
// two fixed query items.
TEST(RegionalMirrorRequestsTest, GoogleDriveRequestsCarryTheTrimmedKeyInAHeader)
{
    const HttpClient client;
    auto file = mirrorFile(QStringLiteral("a.bin"), QStringLiteral("a.bin"));
    file.googleDrive = RegionalModelDistribution::GoogleDriveFile{QStringLiteral("1AbCdEfGhIjK"), QStringLiteral("0-key")};

    // The key is supplied through a function and padded with blanks and a line break, so the
    // header check below also proves the trimming.
    const RegionalMirrorRequests keyed({}, client, [] { return std::optional<QString>(QStringLiteral("  api-key \n")); });
    const HttpRequest request = keyed.downloadRequest(Provider::googleDrive, file, mirrorPack());
    EXPECT_EQ(request.url.toString(QUrl::FullyEncoded),
              QStringLiteral("https://www.googleapis.com/drive/v3/files/1AbCdEfGhIjK?alt=media&supportsAllDrives=true"));
    EXPECT_EQ(request.headers.value("X-Goog-Api-Key"), QByteArray("api-key"));
    // The value pairs the file id with its resource key, joined by a slash.
    EXPECT_EQ(request.headers.value("X-Goog-Drive-Resource-Keys"), QByteArray("1AbCdEfGhIjK/0-key"));
    EXPECT_FALSE(request.url.toString().contains(QStringLiteral("api-key")));

    // An empty resource key counts as none: its header is left out, and the API key remains as the
    // single field.
    file.googleDrive->resourceKey = QString();
    const HttpRequest withoutResourceKey = keyed.downloadRequest(Provider::googleDrive, file, mirrorPack());
    EXPECT_EQ(withoutResourceKey.headers.fields().size(), 1);

    // A missing key and one made only of white space are treated alike, since nothing is left of
    // the second after trimming.
    for (const std::optional<QString>& key : {std::optional<QString>(), std::optional<QString>(QStringLiteral(" \t\n"))}) {
        const RegionalMirrorRequests missing({}, client, [key] { return key; });
        EXPECT_EQ(errorKindOf([&] { missing.downloadRequest(Provider::googleDrive, file, mirrorPack()); }),
                  DownloadError::Kind::googleDriveAPIKeyMissing);
    }
    // With a valid key but no Drive entry on the file, the error is noSources. The missing-key
    // error is kept for files that do have a Drive source.
    file.googleDrive.reset();
    EXPECT_EQ(errorKindOf([&] { keyed.downloadRequest(Provider::googleDrive, file, mirrorPack()); }),
              DownloadError::Kind::noSources);
}

TEST(RegionalMirrorRequestsTest, TheKeyComesFromTheSettingAndIsEmptyByDefault)
{
    // Must come before the write below, as it checks the state in which the setting has no value.
    EXPECT_FALSE(RegionalMirrorRequests::googleDriveAPIKeyFromDefaults().has_value());
    // Writes to the shared standard defaults, the same store that the static reader consults.
    UserDefaults::standard().setString(QString::fromLatin1(RegionalMirrorRequests::googleDriveAPIKeySetting),
                                       QStringLiteral("configured"));
    EXPECT_EQ(RegionalMirrorRequests::googleDriveAPIKeyFromDefaults(), QStringLiteral("configured"));
}

// The address is built from origin, repository, revision and relative path, and the pack must
// allow the fallback. A part that fails its check gives noSources instead of an address to a
// movable or different file.
TEST(RegionalMirrorRequestsTest, UpstreamUsesThePinnedResolveAddressOnly)
{
    const HttpClient client;
    RegionalMirrorConfiguration configuration;
    // The two trailing slashes must not survive: the expected address has a single slash between
    // host and repository.
    configuration.hubOrigin = QStringLiteral("https://huggingface.co//");
    const RegionalMirrorRequests requests(configuration, client, {});
    const struct {
        const char* name;
        QString revision;
        QString repository;
        QString relativePath;
        // Off in a row whose other values are all valid, so the refusal there can come from this
        // flag alone.
        bool fallback;
        QString expected;
    } cases[] = {
        {"pinned address", revision, QStringLiteral("owner/voice"), QStringLiteral("onnx/model.bin"), true,
         QStringLiteral("https://huggingface.co/owner/voice/resolve/") + revision + QStringLiteral("/onnx/model.bin?download=true")},
        {"no upstream fallback", revision, QStringLiteral("owner/voice"), QStringLiteral("a.bin"), false, {}},
        {"upper-case revision", revision.toUpper(), QStringLiteral("owner/voice"), QStringLiteral("a.bin"), true, {}},
        {"short revision", revision.left(39), QStringLiteral("owner/voice"), QStringLiteral("a.bin"), true, {}},
        {"empty repository", revision, QString(), QStringLiteral("a.bin"), true, {}},
        {"repository with ..", revision, QStringLiteral("owner/../x"), QStringLiteral("a.bin"), true, {}},
        {"path with a .. piece", revision, QStringLiteral("owner/voice"), QStringLiteral("onnx/../../x.bin"), true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pack = mirrorPack();
        pack.revision = c.revision;
        pack.repository = c.repository;
        pack.allowsUpstreamFallback = c.fallback;
        // The mirror path "x" plays no part in the upstream address, which is built from the
        // relative path.
        const auto file = mirrorFile(c.relativePath, QStringLiteral("x"));
        if (c.expected.isEmpty()) {
            EXPECT_EQ(errorKindOf([&] { requests.downloadRequest(Provider::upstream, file, pack); }),
                      DownloadError::Kind::noSources);
            continue;
        }
        EXPECT_EQ(requests.downloadRequest(Provider::upstream, file, pack).url.toString(QUrl::FullyEncoded), c.expected);
    }
}

// The cloud disk's API answered by the local server.
class CloudDiskLinkTest : public ::testing::Test {
protected:
    // The client is given the server's certificate so that HTTPS to the local server verifies. The
    // server must already exist here, which its place as the first of these members ensures.
    CloudDiskLinkTest()
        : client({server.certificatePem()})
        , requests(configuration(), client, {})
    {
    }

    RegionalMirrorConfiguration configuration() const
    {
        RegionalMirrorConfiguration configuration;
        // Sends the link lookup to the local server in place of the public API.
        configuration.cloudDiskAPIOrigin = QUrl(server.origin());
        // An exact match on the numeric address. "localhost" reaches the same machine but is
        // another name, which gives the tests a host that is off the list.
        configuration.cloudDiskDownloadHosts = {{QStringLiteral("127.0.0.1"), HostAllowList::Match::exact}};
        return configuration;
    }

    // Building a cloud-disk request is itself a network step: it asks the API for a download link
    // and returns a request for that link. An answer must therefore be registered on the server
    // first.
    HttpRequest resolve()
    {
        return requests.downloadRequest(Provider::yandexDisk, mirrorFile(QStringLiteral("a.bin"), QStringLiteral("voice/a b.bin")),
                                        mirrorPack());
    }

    // Builds the JSON answer around a valid link. `extra` goes in after the href value, so it has
    // to bring its own leading comma; an empty string gives an object with href alone.
    std::string link(const std::string& extra) const
    {
        return "{\"href\": \"" + server.origin().toStdString() + "/dl/a.bin?token=1\"" + extra + "}";
    }

    static constexpr const char* apiPath = "/v1/disk/public/resources/download";
    // The declaration order is the construction order: the client needs the server's certificate,
    // and `requests` needs the server's origin and the client.
    HttpsTestServer server;
    HttpClient client;
    RegionalMirrorRequests requests;
};

TEST_F(CloudDiskLinkTest, AValidAnswerGivesAGetOfTheLink)
{
    server.expect("GET", apiPath, HttpsTestServer::respond(200, link(", \"method\": \"GET\", \"templated\": false"),
                                                           "application/json"));
    const HttpRequest request = resolve();

    // The link is returned but not fetched; no answer is registered for its path.
    EXPECT_EQ(request.url, server.url("/dl/a.bin?token=1"));
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.stallTimeout, std::chrono::seconds(60));
    const auto asked = server.requests(apiPath).at(0);
    // The mirror path "voice/a b.bin" gains a leading slash and is then encoded, slashes included,
    // with the space as %20 and not as a plus sign. The public link is encoded in the same way.
    EXPECT_EQ(asked.query, "public_key=https%3A%2F%2Fdisk.yandex.ru%2Fd%2FAbCdEf&path=%2Fvoice%2Fa%20b.bin");
    EXPECT_EQ(asked.header("Accept"), "application/json");
}

// These answers are well-formed JSON with the expected value types, yet break a rule on status,
// method, template flag or link. They share one error kind, unlike answers that cannot be decoded.
TEST_F(CloudDiskLinkTest, IrregularAnswersAreInvalidResolverResponses)
{
    const struct {
        const char* name;
        // The 404 row carries a body that would pass with status 200, so the status alone causes
        // its refusal.
        int status;
        std::string body;
        // True for just the first row, which shows that the method is compared without regard to
        // case and that "templated" may be left out.
        bool valid;
    } cases[] = {
        {"method in lower case", 200, link(", \"method\": \"get\""), true},
        {"no method", 200, link(""), false},
        {"method POST", 200, link(", \"method\": \"POST\""), false},
        {"templated", 200, link(", \"method\": \"GET\", \"templated\": true"), false},
        {"status other than 200", 404, link(", \"method\": \"GET\""), false},
        {"link over plain http", 200, "{\"href\": \"http://127.0.0.1/x\", \"method\": \"GET\"}", false},
        {"link to a host off the list", 200, "{\"href\": \"https://localhost/x\", \"method\": \"GET\"}", false},
        {"link with credentials", 200, "{\"href\": \"https://u:p@127.0.0.1/x\", \"method\": \"GET\"}", false},
        {"link that is no address", 200, "{\"href\": \"::\", \"method\": \"GET\"}", false},
        {"link with the scheme in capitals", 200, "{\"href\": \"HTTPS://127.0.0.1/x\", \"method\": \"GET\"}", false},
        {"link with a capital in the scheme", 200, "{\"href\": \"Https://127.0.0.1/x\", \"method\": \"GET\"}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Registered right before the call that consumes it, so each row is judged on its own
        // answer.
        server.expect("GET", apiPath, HttpsTestServer::respond(c.status, c.body, "application/json"));
        if (c.valid) {
            EXPECT_EQ(resolve().url, server.url("/dl/a.bin?token=1"));
        } else {
            EXPECT_EQ(errorKindOf([&] { resolve(); }), DownloadError::Kind::invalidResolverResponse);
        }
    }
}

TEST_F(CloudDiskLinkTest, AnswersLargerThan64KiBAreRefused)
{
    std::string body = link(", \"method\": \"GET\"");
    // Pads to exactly 65536 bytes, which is 64 × 1024. Trailing spaces are legal after a JSON
    // value, so the content stays valid and only the length is tested.
    body.resize(65536, ' ');
    server.expect("GET", apiPath, HttpsTestServer::respond(200, body, "application/json"));
    EXPECT_EQ(resolve().url, server.url("/dl/a.bin?token=1"));

    // One byte over the limit, 65537, with the same valid content: the refusal can come from the
    // size alone.
    body.push_back(' ');
    server.expect("GET", apiPath, HttpsTestServer::respond(200, body, "application/json"));
    EXPECT_EQ(errorKindOf([&] { resolve(); }), DownloadError::Kind::invalidResolverResponse);
}

TEST_F(CloudDiskLinkTest, AnAnswerOfTheWrongShapeKeepsTheDecodingError)
{
    // In turn: no JSON at all, a missing href, a number as href, and a string where a boolean
    // belongs. A missing method is not among them, since that counts as an invalid resolver
    // response.
    for (const char* body : {"not json", "{\"method\": \"GET\"}", "{\"href\": 5, \"method\": \"GET\"}",
                             "{\"href\": \"https://127.0.0.1/x\", \"method\": \"GET\", \"templated\": \"no\"}"}) {
        SCOPED_TRACE(body);
        server.expect("GET", apiPath, HttpsTestServer::respond(200, body, "application/json"));
        // The JsonError must come through as it is; if it were turned into a DownloadError, this
        // check would fail.
        EXPECT_THROW(resolve(), json::JsonError);
    }
}

TEST_F(CloudDiskLinkTest, TheAPIMayRedirectOnlyToItself)
{
    // To its own host: followed, and the answer comes from there.
    server.expect("GET", apiPath, HttpsTestServer::redirectTo("/v2/moved"));
    // Answers the redirected lookup. The link still points to /dl/a.bin, so success here shows
    // that the second answer was read.
    server.expect("GET", "/v2/moved", HttpsTestServer::respond(200, link(", \"method\": \"GET\""), "application/json"));
    EXPECT_EQ(resolve().url, server.url("/dl/a.bin?token=1"));

    // To a download host: refused and reported with that host, not as the
    // redirect response it ends with.
    server.expect("GET", apiPath,
                  HttpsTestServer::redirectTo(QStringLiteral("https://localhost:%1/x").arg(server.port()).toStdString()));
    // The port is the server's own, so the host name is the only thing that makes this target
    // differ from an allowed one.
    try {
        resolve();
        ADD_FAILURE() << "redirect followed";
    } catch (const DownloadError& error) {
        // Compares the whole error and not just its kind, so the host it reports is checked too.
        EXPECT_EQ(error, DownloadError::untrustedRedirectHost(QStringLiteral("localhost")));
    }

    // To its own host, but with the scheme written in capitals: refused.
    server.expect("GET", apiPath,
                  HttpsTestServer::redirectTo(QStringLiteral("HTTPS://127.0.0.1:%1/v2/moved").arg(server.port()).toStdString()));
    try {
        resolve();
        ADD_FAILURE() << "redirect followed";
    } catch (const DownloadError& error) {
        // The host named is the allowed one, because the refusal comes from how the scheme is
        // written. The accepted redirect above was relative and had no scheme to judge.
        EXPECT_EQ(error, DownloadError::untrustedRedirectHost(QStringLiteral("127.0.0.1")));
    }
}

} // namespace
} // namespace qm
