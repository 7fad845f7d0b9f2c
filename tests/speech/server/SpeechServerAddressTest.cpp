// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/SpeechServerAddress.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

const QString notLoopback = u"Use an HTTP loopback address such as http://127.0.0.1:8765."_qs;
const QString badPath = u"Only the server root or /v1 path is allowed."_qs;

TEST(SpeechServerAddressTest, AcceptsOnlyPlainLoopbackRootsAndV1)
{
    struct Case {
        QString setting;
        QString root;    // empty when refused
        QString refusal; // empty when accepted
    };
    const std::vector<Case> cases = {
        {u"http://127.0.0.1:8765"_qs, u"http://127.0.0.1:8765"_qs, {}},
        {u"  http://127.0.0.1:8765/ \n"_qs, u"http://127.0.0.1:8765"_qs, {}},
        {u"http://localhost:8765/v1/"_qs, u"http://localhost:8765"_qs, {}},
        {u"http://localhost:8765//v1"_qs, u"http://localhost:8765"_qs, {}},
        {u"HTTP://LocalHost:8765/v1"_qs, u"http://localhost:8765"_qs, {}},
        {u"http://[::1]:8765"_qs, u"http://[::1]:8765"_qs, {}},
        {u"http://127.0.0.1"_qs, u"http://127.0.0.1"_qs, {}},
        {u"https://127.0.0.1:8765"_qs, {}, notLoopback},
        {u"http://192.168.1.20:8765"_qs, {}, notLoopback},
        {u"http://127.0.0.2:8765"_qs, {}, notLoopback},
        {u"http://user@localhost:8765"_qs, {}, notLoopback},
        {u"http://user:secret@localhost:8765"_qs, {}, notLoopback},
        {u"http://localhost:8765/?a=b"_qs, {}, notLoopback},
        {u"http://localhost:8765/#top"_qs, {}, notLoopback},
        {u"localhost:8765"_qs, {}, notLoopback},
        {u"http:///v1"_qs, {}, notLoopback},
        {u""_qs, {}, notLoopback},
        {u"http://localhost:8765/api"_qs, {}, badPath},
        {u"http://localhost:8765/v1/models"_qs, {}, badPath},
    };
    for (const Case& c : cases) {
        const SpeechServerAddress address = SpeechServerAddress::accept(c.setting);
        SCOPED_TRACE(c.setting.toStdString());
        EXPECT_EQ(address.isAccepted(), c.refusal.isEmpty());
        EXPECT_EQ(address.failureKey(), c.refusal);
        if (address.isAccepted()) {
            EXPECT_EQ(address.root().toString(), c.root);
            EXPECT_TRUE(address.root().path().isEmpty());
        }
    }
}

TEST(SpeechServerAddressTest, RequestPathsAreAppendedToTheRootNeverDoubled)
{
    const QUrl root = SpeechServerAddress::accept(u"http://localhost:8765/v1/"_qs).root();
    EXPECT_EQ(SpeechServerAddress::requestUrl(root, u"v1/models"_qs).toString(), u"http://localhost:8765/v1/models"_qs);
    EXPECT_EQ(SpeechServerAddress::requestUrl(root, u"/v1//audio/speech/"_qs).toString(),
              u"http://localhost:8765/v1/audio/speech"_qs);
}

TEST(SpeechServerAddressTest, TheManagersPortRuleRefusesPortZero)
{
    EXPECT_TRUE(SpeechServerAddress::hasUsablePort(QUrl(u"http://127.0.0.1"_qs)));
    EXPECT_TRUE(SpeechServerAddress::hasUsablePort(QUrl(u"http://127.0.0.1:65535"_qs)));
    EXPECT_FALSE(SpeechServerAddress::hasUsablePort(QUrl(u"http://127.0.0.1:0"_qs)));
}

} // namespace
} // namespace qm
