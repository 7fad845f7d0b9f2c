// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/SpeechServerReplies.h"

#include "base/Json.h"
#include "platform/http/HttpResponse.h"
#include "speech/server/MLXAudioClientError.h"
#include "speech/server/QwenSpeechSidecarError.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Replies = SpeechServerReplies;

HttpResponse reply(int status, const QByteArray& body)
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    return response;
}

const QString not200 = u"GET /v1/models did not return HTTP 200."_qs;

TEST(SpeechServerRepliesTest, TheProbeReadsStringIdsOfAn200ObjectReply)
{
    struct Case {
        int status;
        QByteArray body;
        QStringList ids;
        std::optional<QString> failure;
    };
    const std::vector<Case> cases = {
        {200, R"({"data":[{"id":"/a"},{"id":"rel"},{"id":3},{"name":"x"},"s"]})", {u"/a"_qs, u"rel"_qs}, {}},
        {200, R"({"data":[{"id":7},{}]})", {}, {}},
        {200, R"([{"id":"/a"}])", {}, {}},
        {200, R"({"data":{"id":"/a"}})", {}, {}},
        {204, {}, {}, not200},
        {500, R"({"data":[{"id":"/a"}]})", {}, not200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const Replies::ProbeResult result = Replies::readProbe(reply(c.status, c.body));
        EXPECT_EQ(result.modelIDs, c.ids);
        EXPECT_EQ(result.failure, c.failure);
    }
    const Replies::ProbeResult broken = Replies::readProbe(reply(200, "{nope"));
    ASSERT_TRUE(broken.failure);
    EXPECT_FALSE(broken.failure->isEmpty());
}

TEST(SpeechServerRepliesTest, HealthKeepsOnlyAbsoluteStandardisedIdsAndRefusesOtherShapes)
{
    EXPECT_EQ(Replies::readHealth(reply(200, R"({"data":[{"id":"/a/b"},{"id":"/a/b/"},{"id":"/a/./b"},{"id":"rel"},{"id":"/c"}]})")),
              (QStringList{u"/a/b"_qs, u"/c"_qs}));
    EXPECT_THROW(Replies::readHealth(reply(200, R"([{"id":"/a"}])")), QwenSpeechSidecarError);
    EXPECT_THROW(Replies::readHealth(reply(503, R"({"data":[]})")), QwenSpeechSidecarError);
    EXPECT_THROW(Replies::readHealth(reply(200, "{nope")), json::JsonError);
}

TEST(SpeechServerRepliesTest, LoadNeeds2xxAndUnloadAlsoAccepts404)
{
    for (const int status : {200, 204, 299})
        EXPECT_TRUE(Replies::isLoadSuccess(reply(status, {})) && Replies::isUnloadSuccess(reply(status, {})));
    EXPECT_FALSE(Replies::isLoadSuccess(reply(404, {})));
    EXPECT_TRUE(Replies::isUnloadSuccess(reply(404, {})));
    for (const int status : {300, 400, 500})
        EXPECT_FALSE(Replies::isLoadSuccess(reply(status, {})) || Replies::isUnloadSuccess(reply(status, {})));
}

TEST(SpeechServerRepliesTest, ErrorRepliesCarryTheServersDetail)
{
    const auto messageOf = [](int status, const QByteArray& body) {
        try {
            Replies::checkWorkReply(reply(status, body));
        } catch (const MLXAudioClientError& error) {
            EXPECT_EQ(error.errorCase(), MLXAudioClientError::Case::server);
            return error.message();
        }
        return u"accepted"_qs;
    };
    EXPECT_EQ(messageOf(200, "x"), u"accepted"_qs);
    EXPECT_EQ(messageOf(404, R"({"detail":"Model not found"})"), u"HTTP 404: Model not found"_qs);
    EXPECT_EQ(messageOf(422, R"({"detail":[{"loc":"file"}]})"), uR"(HTTP 422: [{"loc":"file"}])"_qs);
    EXPECT_EQ(messageOf(500, "Internal Server Error"), u"HTTP 500: Internal Server Error"_qs);
    EXPECT_EQ(messageOf(500, QByteArray(3000, 'x')), u"HTTP 500: "_qs + QString(2048, u'x'));
    EXPECT_EQ(messageOf(500, "\xff\xfe broken"), u"HTTP 500: Unknown error"_qs);
    EXPECT_THROW(Replies::checkWorkReply(reply(0, {})), MLXAudioClientError);
}

TEST(SpeechServerRepliesTest, TranscriptTextComesFromAnObjectOrFromJsonLines)
{
    EXPECT_EQ(Replies::transcriptText(R"({"text":"  word "})"), u"  word "_qs);
    EXPECT_EQ(Replies::transcriptText("{\"text\":\"a\"}\n{\"text\":\"b\"}\r\n\n{\"text\":\"c\"}"), u"abc"_qs);
    EXPECT_EQ(Replies::transcriptText("{\"text\":\"a\"}\n{\"accumulated\":\"AB\"}\u2028{\"text\":\"c\"}\n[1]"),
              u"ABc"_qs);
    EXPECT_EQ(Replies::transcriptText("{\"text\":\"a\"}\x0b{\"text\":\"b\"}\x0c{\"text\":\"c\"}"), u"abc"_qs);
    EXPECT_EQ(Replies::transcriptText("plain words"), QString());
    EXPECT_EQ(Replies::transcriptText("\xff{\"text\":\"a\"}"), QString());
}

TEST(SpeechServerRepliesTest, ASpeechReplyNeedsMoreThanAWavHeader)
{
    EXPECT_THROW(Replies::speechAudio(QByteArray(44, 'w')), MLXAudioClientError);
    EXPECT_EQ(Replies::speechAudio(QByteArray(45, 'w')), QByteArray(45, 'w'));
}

} // namespace
} // namespace qm
