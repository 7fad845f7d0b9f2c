// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/MLXAudioClient.h"

#include "core/AppFolders.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/UseLease.h"
#include "speech/server/FakeSpeechServer.h"
#include "speech/server/MLXAudioClientError.h"
#include "speech/server/QwenSpeechSidecarError.h"
#include "speech/server/SpeechPackDirectoryLookup.h"
#include "speech/server/SpeechServerAccess.h"
#include "speech/server/SpeechTelemetry.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Manifest = SpeechModelPackManifest;
using Case = MLXAudioServerStatus::Case;
using Purpose = QwenTTSSynthesisRequest::Purpose;

// Packs installed at "/packs/<repository>"; any other repository is missing.
class FakePackLookup final : public SpeechPackDirectoryLookup {
public:
    // Tests the speech client over real HTTP against a local server double. The fixture surrounds
    // the client with a fake pack lookup, a server owner that gives out real leases, a telemetry
    // recorder and settings held in memory. A test arranges settings and server answers, calls the
    // client, and checks the result together with the traces left behind: requests, packs asked
    // for, leases, released servers, events and temporary body files. These records grow through a
    // test, so the order of its calls matters.
    QString installedVerifiedPackDirectory(const Manifest::Artifact& artifact) const override
    {
        asked.append(artifact.repository);
        if (!installed)
            throw QwenSpeechSidecarError::regionalPackNotInstalled(artifact.repository);
        return directoryOf(artifact);
    }
    static QString directoryOf(const Manifest::Artifact& artifact) { return u"/packs/"_qs + artifact.repository; }

    // When false, each lookup throws the error of a missing pack.
    bool installed = true;
    // Filled before that check, so failed lookups are listed too; mutable because the lookup is
    // const.
    mutable QStringList asked;
};

// The server's owner: real use leases on one resident worker, the forgetting
// of adopted servers counted, and the launch secret.
class FakeServerAccess final : public SpeechServerAccess {
public:
    // The worker is registered under the id that acquireUse() names later. It is the only one,
    // which is why activeUses() can read entry 0. The memory size is fixed, so the environment
    // handed over does not vary with the machine's memory.
    FakeServerAccess()
    {
        LocalResourceEnvironment environment;
        environment.physicalMemoryBytes = 16ull << 30;
        coordinator = LocalResourceCoordinator::create(LocalComputeCoordinator::create(), environment);
        coordinator->registerWorker({LocalWorkerID("speech.server")}, true);
    }

    std::shared_ptr<UseLease> acquireUse(const QUrl& server, LocalComputeCoordinator::Workload workload,
                                         std::stop_token token) override
    {
        // Noted before a refusal is thrown, so refused attempts are listed as well.
        leaseServers.append(server);
        if (refusal)
            throw *refusal;
        return coordinator->acquireUse(LocalWorkerID("speech.server"), workload, token);
    }
    void releaseExternalServer(const QUrl& server) override
    {
        // Read at this very moment: a count taken after the client's call could not tell whether
        // the lease went back before or after the release.
        usesAtRelease = activeUses();
        released.append(server);
    }
    QByteArray bearerSecret(const QUrl&) const override { return secret; }

    qint64 activeUses() const { return coordinator->currentSnapshot().workers.at(0).activeUseCount; }

    std::shared_ptr<LocalResourceCoordinator> coordinator;
    // When set, it is thrown in place of giving a lease.
    std::optional<QwenSpeechSidecarError> refusal;
    QByteArray secret;
    QList<QUrl> leaseServers;
    QList<QUrl> released;
    // Stays -1 until a release happens, so that 0 can mean "released with no lease held".
    qint64 usesAtRelease = -1;
};

class RecordingTelemetry final : public SpeechTelemetry {
public:
    // Joins the name and two tags with spaces. An event without a code therefore ends in a space,
    // as in "engine.ready speech.qwen ".
    void record(const QString& name, const Numbers&, const Tags& tags) override
    {
        events.append(name + u' ' + tags.value(u"engine"_qs) + u' ' + tags.value(u"code"_qs));
    }
    QStringList events;
};

class MLXAudioClientTest : public ::testing::Test {
protected:
    // Each test starts with the pack enabled and the address set to the fixture's server; tests
    // that need another state override it.
    void SetUp() override
    {
        SettingsKeys::qwenSpeechPackEnabled.write(defaults, true);
        setAddress(server.root().toString());
    }

    void setAddress(const QString& address) { SettingsKeys::qwenAudioServerURLRaw.write(defaults, address); }

    // Builds the handle directly, so a test can transcribe or synthesize without asking for a
    // status first, which would add a request to the record.
    MLXAudioModelHandle handleFor(const Manifest::Artifact& artifact) const
    {
        return {server.root(), FakePackLookup::directoryOf(artifact)};
    }

    QString writeAudio(const QString& name, const QByteArray& bytes)
    {
        // The file closes when it goes out of scope, so its bytes are flushed before the client
        // opens the path.
        const QString path = audioFolder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Finds the client's request bodies by their name pattern. An empty list after a call shows
    // that the client removed its file.
    static QStringList bodyFiles()
    {
        return QDir(appTemporaryFolder()).entryList({u"quillmarsh-mlx-audio-*"_qs}, QDir::Files | QDir::Hidden);
    }

    test::FakeSpeechServer server;
    InMemoryUserDefaults defaults;
    FakePackLookup packs;
    FakeServerAccess access;
    RecordingTelemetry telemetry;
    // Initialized from the members above, so it has to be declared after them.
    MLXAudioClient client{{defaults, HttpClient::shared(), packs, access, telemetry}};
    QTemporaryDir audioFolder;
};

TEST_F(MLXAudioClientTest, DisabledAnswersDisabledWithoutAskingAnything)
{
    SettingsKeys::qwenSpeechPackEnabled.write(defaults, false);
    // This address would be refused if it were examined, and the listed pack could be found if the
    // server were asked. The disabled setting has to win over both.
    setAddress(u"https://192.168.1.2/api"_qs);
    server.setLoadedModels({FakePackLookup::directoryOf(Manifest::qwen3ASR06B())});
    EXPECT_EQ(client.status(), MLXAudioServerStatus::disabled());
    EXPECT_EQ(client.speechStatus(), MLXAudioServerStatus::disabled());
    EXPECT_EQ(client.voiceStatus(), MLXAudioServerStatus::disabled());
    EXPECT_EQ(client.readySpeechModel(), std::nullopt);
    EXPECT_EQ(client.readyVoiceModel({Purpose::voiceClone()}), std::nullopt);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(packs.asked.isEmpty());
    EXPECT_TRUE(telemetry.events.isEmpty());
}

TEST_F(MLXAudioClientTest, RefusedAddressesSendNothing)
{
    const QString port = QString::number(server.port());
    // Each row breaks one rule: the scheme, the loopback host, no user name, and no path but the
    // root or /v1. The port is that of the running double, so a request sent to a loopback row by
    // mistake could be seen in its record.
    const std::vector<std::pair<QString, QString>> cases = {
        {u"https://127.0.0.1:"_qs + port, u"Use an HTTP loopback address such as http://127.0.0.1:8765."_qs},
        {u"http://192.168.1.20:"_qs + port, u"Use an HTTP loopback address such as http://127.0.0.1:8765."_qs},
        {u"http://me@127.0.0.1:"_qs + port, u"Use an HTTP loopback address such as http://127.0.0.1:8765."_qs},
        {u"http://127.0.0.1:"_qs + port + u"/api"_qs, u"Only the server root or /v1 path is allowed."_qs},
    };
    for (const auto& [address, message] : cases) {
        setAddress(address);
        EXPECT_EQ(client.speechStatus(), MLXAudioServerStatus::invalidEndpoint(message)) << address.toStdString();
    }
    EXPECT_TRUE(server.requests().empty());
    // A refused address is not an unreachable server, so there is nothing to hand back to the
    // owner.
    EXPECT_TRUE(access.released.isEmpty());
    // Four refusals leave one event, because an event marks a change of state and not each call;
    // the differing messages do not count as a change.
    EXPECT_EQ(telemetry.events, QStringList{u"engine.failed speech.qwen engine.endpoint"_qs});
}

TEST_F(MLXAudioClientTest, AV1AddressProbesTheRootsModelListNeverADoubledPath)
{
    const QString pack = FakePackLookup::directoryOf(Manifest::qwen3ASR06B());
    server.setLoadedModels({pack});
    // If the /v1/ were kept as the base, the request would go to "/v1/v1/models".
    setAddress(u"http://localhost:"_qs + QString::number(server.port()) + u"/v1/"_qs);
    const MLXAudioServerStatus result = client.speechStatus();
    ASSERT_EQ(result.statusCase(), Case::ready);
    // The handle holds the bare root, with the host as it was typed: localhost is not turned into
    // 127.0.0.1.
    EXPECT_EQ(result.handle()->server, QUrl(u"http://localhost:"_qs + QString::number(server.port())));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/v1/models");
}

TEST_F(MLXAudioClientTest, AListedPackIsMatchedByStandardisedPathAndKeptAsListed)
{
    const QString pack = FakePackLookup::directoryOf(Manifest::qwen3ASR06B());
    // A trailing slash and a "." segment both standardise to the pack's folder. The handle must
    // still carry the server's own spelling, since that string goes back to it as the model id.
    for (const QString& listed : {pack + u'/', u"/packs/./mlx-community/Qwen3-ASR-0.6B-8bit"_qs}) {
        server.setLoadedModels({u"relative/model"_qs, listed});
        EXPECT_EQ(client.speechStatus(), MLXAudioServerStatus::ready({server.root(), listed}));
    }
    // The right repository name is still no match, because only the installed folder counts; the
    // same goes for a relative path. The status passes on what the server listed.
    server.setLoadedModels({u"mlx-community/Qwen3-ASR-0.6B-8bit"_qs, u"packs/x"_qs});
    EXPECT_EQ(client.speechStatus(), MLXAudioServerStatus::modelNotLoaded(
                                         Manifest::qwen3ASR06B().repository,
                                         {u"mlx-community/Qwen3-ASR-0.6B-8bit"_qs, u"packs/x"_qs}));
}

TEST_F(MLXAudioClientTest, EachStatusPicksItsPinnedModel)
{
    struct Selection {
        const char* asrMode;
        const char* ttsMode;
        QStringList asked;
    };
    // Each list holds one lookup per call, in the order speechStatus(), voiceStatus(), status().
    // The last asks for the Base model in both rounds, whatever the modes say.
    const std::vector<Selection> selections = {
        {"live", "fast",
         {Manifest::qwen3ASR06B().repository, Manifest::qwen3TTS06BCustomVoice().repository,
          Manifest::qwen3TTS17BBase().repository}},
        {"quality", "studio",
         {Manifest::qwen3ASR17B().repository, Manifest::qwen3TTS17BCustomVoice().repository,
          Manifest::qwen3TTS17BBase().repository}},
    };
    for (const Selection& s : selections) {
        SettingsKeys::qwenASRModeRaw.write(defaults, QString::fromLatin1(s.asrMode));
        SettingsKeys::qwenTTSModeRaw.write(defaults, QString::fromLatin1(s.ttsMode));
        packs.asked.clear();
        client.speechStatus();
        client.voiceStatus();
        client.status();
        EXPECT_EQ(packs.asked, s.asked);
    }
    packs.asked.clear();
    // Here the request decides and not the setting: the mode is still "studio" from the last
    // round, yet the second call asks for the fast model.
    client.readyVoiceModel({Purpose::customVoice(QwenTTSMode::studio)});
    client.readyVoiceModel({Purpose::customVoice(QwenTTSMode::fast)});
    EXPECT_EQ(packs.asked, (QStringList{Manifest::qwen3TTS17BCustomVoice().repository,
                                        Manifest::qwen3TTS06BCustomVoice().repository}));
}

TEST_F(MLXAudioClientTest, AMissingPackIsReportedWithoutAskingTheServer)
{
    packs.installed = false;
    const MLXAudioServerStatus result = client.speechStatus();
    EXPECT_EQ(result, MLXAudioServerStatus::packUnavailable(
                          QwenSpeechSidecarError::regionalPackNotInstalled(Manifest::qwen3ASR06B().repository)
                              .description()));
    EXPECT_TRUE(server.requests().empty());
    // This state is recorded with the code "unknown", unlike a refused address or an unreachable
    // server, which have codes of their own.
    EXPECT_EQ(telemetry.events, QStringList{u"engine.failed speech.qwen unknown"_qs});
}

TEST_F(MLXAudioClientTest, AnUnreachableServerIsHandedBackToBeForgottenAndStatesAreRecordedOnChange)
{
    // The double is running and replies, but any status other than 200 from the model list counts
    // as unreachable.
    server.setHandler("GET", "/v1/models", [](const auto&) { return test::FakeSpeechServer::Reply{503, "text/plain", "busy"}; });
    const MLXAudioServerStatus result = client.speechStatus();
    EXPECT_EQ(result, MLXAudioServerStatus::unreachable(u"GET /v1/models did not return HTTP 200."_qs));
    EXPECT_EQ(access.released, QList<QUrl>{server.root()});
    // The same state again must add no event, so the list below still has one entry.
    client.speechStatus();
    EXPECT_EQ(telemetry.events, QStringList{u"engine.failed speech.qwen engine.unreachable"_qs});

    // The empty handler brings back the default model list.
    server.setHandler("GET", "/v1/models", {});
    server.setLoadedModels({FakePackLookup::directoryOf(Manifest::qwen3ASR06B())});
    client.speechStatus();
    // Of the four calls so far only the first and the third changed the state, hence two events.
    client.speechStatus();
    EXPECT_EQ(telemetry.events.size(), 2);
    EXPECT_EQ(telemetry.events.last(), u"engine.ready speech.qwen "_qs);
    // status() records nothing.
    client.status();
    EXPECT_EQ(telemetry.events.size(), 2);
}

TEST_F(MLXAudioClientTest, ATranscriptionBodyIsByteExactAndItsFileIsGoneAfterwards)
{
    // The zero bytes would cut a body handled as a C string, and the ending looks like the start
    // of a boundary line, so both must pass through untouched.
    const QByteArray audio = QByteArray("RIFF") + QByteArray(3000, '\0') + "\r\n--end";
    // Quotes and line breaks could end the quoted file name in the part's header. Each such
    // character is expected as one underscore: the quote, CR and LF after "one" become three,
    // which gives "take _one___.wav".
    const QString path = writeAudio(u"take \"one\"\r\n.wav"_qs, audio);
    const MLXAudioModelHandle model = handleFor(Manifest::qwen3ASR06B());
    QStringList filesDuringRequest;
    // The folder is listed inside the handler, while the request is under way, to show that the
    // body does lie in a file that is gone later.
    server.setHandler("POST", "/v1/audio/transcriptions", [&filesDuringRequest](const auto&) {
        filesDuringRequest = bodyFiles();
        return test::FakeSpeechServer::Reply{200, "application/json", R"({"text":"  hello world \n"})"};
    });

    // The second round has no language: the field must then be absent and not empty.
    for (const std::optional<QString>& language : {std::optional<QString>(u"Russian"_qs), std::optional<QString>()}) {
        EXPECT_EQ(client.transcribe(path, language, model), u"hello world"_qs);
        const test::FakeSpeechServer::Request seen = server.requests().back();
        const QByteArray type = seen.header("content-type");
        ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=Quillmarsh-"));
        const QByteArray boundary = type.mid(type.indexOf('=') + 1);
        // "Quillmarsh-" has 11 characters and a UUID with hyphens has 36.
        EXPECT_EQ(boundary.size(), 11 + 36);
        // Raising everything to upper case and restoring the prefix gives the same bytes only if
        // the part after the prefix has no lower-case letter.
        EXPECT_EQ(boundary, boundary.toUpper().replace("QUILLMARSH", "Quillmarsh"));
        // Builds one text part: the boundary line, its header, an empty line and the value, each
        // ended by CRLF.
        const auto field = [&boundary](const char* name, const QByteArray& value) {
            return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
        };
        // Fixes the order of the parts as well: language, model, stream, file. The closing
        // boundary has two more hyphens at its end.
        const QByteArray expected = (language ? field("language", "Russian") : QByteArray())
            + field("model", model.modelID.toUtf8()) + field("stream", "false") + "--" + boundary
            + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"take _one___.wav\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\n"
            + audio + "\r\n--" + boundary + "--\r\n";
        EXPECT_EQ(seen.body, expected);
        EXPECT_EQ(filesDuringRequest.size(), 1);
        EXPECT_TRUE(bodyFiles().isEmpty());
    }
}

// A recording of several copy chunks, its length no multiple of one, whose
// bytes tell each position apart: the body carries it whole and in order,
// from the body's own file system and from a memory file system.
TEST_F(MLXAudioClientTest, ALongRecordingReachesTheBodyWholeFromAnyFileSystem)
{
    // 2 * 1048576 + 4099 = 2101251 bytes.
    QByteArray audio(2 * 1'048'576 + 4099, Qt::Uninitialized);
    // i * 7 alone repeats every 256 bytes, so blocks swapped at multiples of 256 would go
    // unnoticed. The i / 251 term shifts the pattern by one every 251 bytes.
    for (qsizetype i = 0; i < audio.size(); ++i)
        audio[i] = char((i * 7 + i / 251) & 0xff);
    QTemporaryDir memoryFolder(u"/dev/shm/quillmarsh-audio-XXXXXX"_qs);
    QStringList paths{writeAudio(u"long.wav"_qs, audio)};
    // Where no folder can be made in /dev/shm, only the ordinary file is tested.
    if (memoryFolder.isValid()) {
        QFile file(memoryFolder.filePath(u"long.wav"_qs));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(audio), audio.size());
        paths.append(file.fileName());
    }
    server.setHandler("POST", "/v1/audio/transcriptions", [](const auto&) {
        return test::FakeSpeechServer::Reply{200, "application/json", R"({"text":"long"})"};
    });
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(client.transcribe(path, std::nullopt, handleFor(Manifest::qwen3ASR06B())), u"long"_qs);
        const QByteArray body = server.requests().back().body;
        const QByteArray head = "Content-Type: application/octet-stream\r\n\r\n";
        // indexOf() gives -1 when the header is absent, which makes start one less than
        // head.size(). The assertion below catches that before the offsets are used.
        const qsizetype start = body.indexOf(head) + head.size();
        ASSERT_GE(start, head.size());
        // Compared inside EXPECT_TRUE so that a failure does not print two megabytes of audio.
        EXPECT_TRUE(body.mid(start, audio.size()) == audio);
        EXPECT_TRUE(body.mid(start + audio.size()).startsWith("\r\n--Quillmarsh-"));
        EXPECT_TRUE(body.endsWith("--\r\n"));
        EXPECT_TRUE(bodyFiles().isEmpty());
    }
}

TEST_F(MLXAudioClientTest, TheBodyFileIsGoneInEveryOutcome)
{
    const QString path = writeAudio(u"a.wav"_qs, "audio");
    const MLXAudioModelHandle model = handleFor(Manifest::qwen3ASR06B());
    // Turns each kind of failure into one string, so that the outcomes below can be compared
    // alike. An exception of another type is not caught here and fails the test.
    const auto failureOf = [&](const MLXAudioModelHandle& target, const QString& audio) -> std::string {
        try {
            client.transcribe(audio, std::nullopt, target);
        } catch (const MLXAudioClientError& error) {
            return error.message().toStdString();
        } catch (const HttpError&) {
            return "transport";
        } catch (const std::system_error&) {
            return "file";
        }
        return "none";
    };
    // The text is only whitespace, so nothing is left after trimming and the reply counts as no
    // result, despite its status 200.
    server.setHandler("POST", "/v1/audio/transcriptions", [](const auto&) {
        return test::FakeSpeechServer::Reply{200, "application/json", R"({"text":" \n "})"};
    });
    EXPECT_EQ(failureOf(model, path), "The local speech model returned no result.");
    EXPECT_TRUE(bodyFiles().isEmpty());

    // The message joins the status with the "detail" member of the JSON reply.
    server.setHandler("POST", "/v1/audio/transcriptions", [](const auto&) {
        return test::FakeSpeechServer::Reply{422, "application/json", R"({"detail":"bad audio"})"};
    });
    EXPECT_EQ(failureOf(model, path), "HTTP 422: bad audio");
    EXPECT_TRUE(bodyFiles().isEmpty());

    // The recording itself is missing, so the call fails on the file and not on the transport.
    EXPECT_EQ(failureOf(model, audioFolder.filePath(u"missing.wav"_qs)), "file");
    EXPECT_TRUE(bodyFiles().isEmpty());

    MLXAudioModelHandle gone = model;
    {
        // This server is destroyed at the end of the block. Its address stays well formed but has
        // no listener any more, so connecting fails.
        test::FakeSpeechServer closed;
        gone.server = closed.root();
    }
    EXPECT_EQ(failureOf(gone, path), "transport");
    EXPECT_TRUE(bodyFiles().isEmpty());
}

TEST_F(MLXAudioClientTest, ABareWavHeaderIsAnEmptyResultWithTheLeaseAlreadyBack)
{
    // The handler runs while the client waits for its reply, so it can see that the lease is held
    // during the request.
    server.setHandler("POST", "/v1/audio/speech", [this](const auto&) {
        EXPECT_EQ(access.activeUses(), 1);
        // 44 bytes are the size of a plain WAV header without samples. The 45 bytes further down
        // are the shortest reply that counts as audio; as both are filled with "h", only the
        // length can decide.
        return test::FakeSpeechServer::Reply{200, "audio/wav", QByteArray(44, 'h')};
    });
    const QwenTTSSynthesisRequest request{Purpose::customVoice(QwenTTSMode::fast), u"Ryan"_qs, {}, {}};
    try {
        client.synthesize(u"Hello"_qs, u"English"_qs, handleFor(Manifest::qwen3TTS06BCustomVoice()), request, false);
        ADD_FAILURE() << "a bare header was accepted";
    } catch (const MLXAudioClientError& error) {
        EXPECT_EQ(error, MLXAudioClientError::emptyResult());
        // Read inside the catch block: the lease has to be back by the time the caller sees the
        // error, not some time later.
        EXPECT_EQ(access.activeUses(), 0);
    }
    EXPECT_EQ(access.leaseServers, QList<QUrl>{server.root()});

    server.setHandler("POST", "/v1/audio/speech", [](const auto&) {
        return test::FakeSpeechServer::Reply{200, "audio/wav", QByteArray(45, 'h')};
    });
    EXPECT_EQ(client.synthesize(u"Hello"_qs, {}, handleFor(Manifest::qwen3TTS06BCustomVoice()), request, false),
              QByteArray(45, 'h'));
    EXPECT_EQ(access.activeUses(), 0);
}

TEST_F(MLXAudioClientTest, SpeechRequestsCarryTheirMembersAndAreCheckedBeforeSending)
{
    const QString clip = writeAudio(u"me.wav"_qs, "ref");
    // Synthesizes with consent given and returns the JSON that the server received. The handle is
    // made from the request's purpose, so the model check passes.
    const auto bodyOf = [&](const QwenTTSSynthesisRequest& request, const std::optional<QString>& language) {
        client.synthesize(u"Hi"_qs, language, handleFor(MLXAudioClient::artifactFor(request.purpose)), request, true);
        return QJsonDocument::fromJson(server.requests().back().body).object();
    };
    // The empty language must be left out like a missing one. The whole object is compared, so an
    // extra member would fail the test.
    const QJsonObject preset = bodyOf({Purpose::customVoice(QwenTTSMode::studio), u"Ryan"_qs, {}, {}}, u""_qs);
    EXPECT_EQ(preset, (QJsonObject{{u"model"_qs, FakePackLookup::directoryOf(Manifest::qwen3TTS17BCustomVoice())},
                                   {u"input"_qs, u"Hi"_qs},
                                   {u"response_format"_qs, u"wav"_qs},
                                   {u"stream"_qs, false},
                                   {u"voice"_qs, u"Ryan"_qs}}));
    // An empty reference text is dropped in the same way, while the clip is sent as its path and
    // not as its bytes.
    const QJsonObject cloned = bodyOf({Purpose::voiceClone(), {}, clip, u""_qs}, u"German"_qs);
    EXPECT_EQ(cloned.value(u"ref_audio"_qs).toString(), clip);
    EXPECT_FALSE(cloned.contains(u"ref_text"_qs));
    EXPECT_EQ(cloned.value(u"lang_code"_qs).toString(), u"German"_qs);
    EXPECT_EQ(bodyOf({Purpose::voiceClone(), {}, clip, u"hello"_qs}, {}).value(u"ref_text"_qs).toString(), u"hello"_qs);

    // The count before the refusals; none of them may raise it.
    const qsizetype sent = server.requests().size();
    // Returns the error's message, or an empty string when the call succeeds. A handle can be
    // passed to try a model that does not fit the purpose.
    const auto failureOf = [&](const QwenTTSSynthesisRequest& request, bool consent,
                               const MLXAudioModelHandle* handle = nullptr) {
        try {
            client.synthesize(u"Hi"_qs, {}, handle ? *handle : handleFor(MLXAudioClient::artifactFor(request.purpose)),
                              request, consent);
        } catch (const MLXAudioClientError& error) {
            return error.message();
        }
        return QString();
    };
    EXPECT_EQ(failureOf({Purpose::voiceClone(), {}, clip, {}}, false),
              u"Voice cloning requires explicit consent before a reference recording can be sent to the local engine."_qs);
    EXPECT_EQ(failureOf({Purpose::voiceClone(), u"Ryan"_qs, clip, {}}, true),
              u"A Base voice-clone request requires reference audio and must not include a preset voice."_qs);
    // An empty voice name counts as no voice.
    EXPECT_EQ(failureOf({Purpose::customVoice(QwenTTSMode::fast), u""_qs, {}, {}}, true),
              u"A CustomVoice request requires one preset voice and no reference fields."_qs);
    EXPECT_EQ(failureOf({Purpose::customVoice(QwenTTSMode::fast), u"Ryan"_qs, {}, u"x"_qs}, true),
              u"A CustomVoice request requires one preset voice and no reference fields."_qs);
    // The request itself is valid here, but the handle names the Base model's folder. The message
    // gives the expected path first and then the one received.
    const MLXAudioModelHandle other = handleFor(Manifest::qwen3TTS17BBase());
    EXPECT_EQ(failureOf({Purpose::customVoice(QwenTTSMode::fast), u"Ryan"_qs, {}, {}}, true, &other),
              u"The local speech server returned the wrong model path. Expected "_qs
                  + FakePackLookup::directoryOf(Manifest::qwen3TTS06BCustomVoice()) + u", received "_qs
                  + other.modelID + u"."_qs);
    EXPECT_EQ(server.requests().size(), size_t(sent));
    EXPECT_EQ(access.activeUses(), 0);
}

TEST_F(MLXAudioClientTest, ARefusedLeaseSendsNothingAndATransportFailureForgetsTheServerAfterTheLease)
{
    const QwenTTSSynthesisRequest request{Purpose::customVoice(QwenTTSMode::fast), u"Ryan"_qs, {}, {}};
    // The lease comes before any traffic, so refusing it has to end the call with nothing sent.
    access.refusal = QwenSpeechSidecarError::foreignServerOwner();
    EXPECT_THROW(client.synthesize(u"Hi"_qs, {}, handleFor(Manifest::qwen3TTS06BCustomVoice()), request, false),
                 QwenSpeechSidecarError);
    EXPECT_TRUE(server.requests().empty());

    access.refusal.reset();
    MLXAudioModelHandle gone = handleFor(Manifest::qwen3TTS06BCustomVoice());
    {
        // Gone at the end of the block, which leaves an address without a listener.
        test::FakeSpeechServer closed;
        gone.server = closed.root();
    }
    EXPECT_THROW(client.synthesize(u"Hi"_qs, {}, gone, request, false), HttpError);
    // The server named by the handle is given back, not the one in the settings, which is still
    // running.
    EXPECT_EQ(access.released, QList<QUrl>{gone.server});
    // The value 0, and not the initial -1, shows that the release took place and that the lease
    // had been returned before it.
    EXPECT_EQ(access.usesAtRelease, 0);
}

TEST_F(MLXAudioClientTest, TheLaunchSecretTravelsWithEveryRequest)
{
    server.requireBearer("launch-secret");
    server.setLoadedModels({FakePackLookup::directoryOf(Manifest::qwen3ASR06B())});
    // Without the secret the double answers 401, which is not 200 and so reads as unreachable. The
    // request is recorded but not counted as answered.
    EXPECT_EQ(client.speechStatus().statusCase(), Case::unreachable);
    EXPECT_EQ(server.answeredCount(), 0);

    access.secret = "launch-secret";
    EXPECT_EQ(client.speechStatus().statusCase(), Case::ready);
    // The default reply is "  hello  ", so this also depends on the client trimming the text.
    EXPECT_EQ(client.transcribe(writeAudio(u"a.wav"_qs, "a"), {}, handleFor(Manifest::qwen3ASR06B())), u"hello"_qs);
    const QwenTTSSynthesisRequest request{Purpose::customVoice(QwenTTSMode::fast), u"Ryan"_qs, {}, {}};
    // 100 is the size of the default audio reply, 4 + 96 bytes.
    EXPECT_EQ(client.synthesize(u"Hi"_qs, {}, handleFor(Manifest::qwen3TTS06BCustomVoice()), request, false).size(), 100);
    // One model list, one transcription and one synthesis; the refused first request is not among
    // them.
    EXPECT_EQ(server.answeredCount(), 3);
}

} // namespace
} // namespace qm
