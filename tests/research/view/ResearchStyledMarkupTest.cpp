// SPDX-License-Identifier: GPL-3.0-or-later
// An answer's runs become styled-text markup in which only our bold and our
// passage links are markup; everything a model or a document wrote is text.
#include "research/view/ResearchStyledMarkup.h"

#include "harness/ViewHarness.h"

#include "support/EventLoop.h"

#include <QQuickItem>
#include <QTcpServer>

#include <gmock/gmock.h>

namespace qm::test {
namespace {

using ResearchCitationPresentation::StyledRun;

TEST(ResearchStyledMarkupTest, OnlyBoldAndPassageLinksAreMarkup)
{
    const QUuid id = QUuid::fromString(u"11111111-2222-4333-8444-555555555555"_qs);
    const QUrl link = ResearchCitationPresentation::passageLink(id);
    const QString markup = researchStyledMarkup({
        StyledRun{u"See <b>this</b> & \"that\"\nnext "_qs, std::nullopt, false},
        StyledRun{u"[1]"_qs, link, false},
        StyledRun{u" key"_qs, std::nullopt, true},
        StyledRun{u" elsewhere"_qs, QUrl(u"https://example.invalid/"_qs), false},
    });
    EXPECT_EQ(markup, u"See &lt;b&gt;this&lt;/b&gt; &amp; &quot;that&quot;<br>next <a href=\""_qs
                          + link.toString(QUrl::FullyEncoded) + u"\">[1]</a><b> key</b> elsewhere"_qs);
}

// Drawn as styled text, an image tag inside an answer shows as characters and
// asks nothing of the address it names.
TEST(ResearchStyledMarkupTest, AnImageInAnAnswerLoadsNothing)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { ++connections; });
    const QString image = QStringLiteral("<img src=\"http://127.0.0.1:%1/x.png\">").arg(server.serverPort());
    const QString markup = researchStyledMarkup({StyledRun{u"Answer "_qs + image, std::nullopt, false}});

    ViewHarness harness;
    const QByteArray source =
        "import QtQuick\nText { required property string markup; textFormat: Text.StyledText; text: markup }";
    QQuickItem* text = harness.loadSource(source, {{u"markup"_qs, markup}});
    ASSERT_NE(text, nullptr) << harness.warnings().join(u'\n').toStdString();
    harness.settle();
    EXPECT_THAT(text->property("text").toString().toStdString(), ::testing::HasSubstr("&lt;img"));

    // A control drawn after it with the tag as markup does reach the server;
    // once it has, the escaped answer had as long and asked nothing.
    ViewHarness control;
    ASSERT_NE(control.loadSource(source, {{u"markup"_qs, image}}), nullptr);
    ASSERT_TRUE(QM_PUMP_UNTIL(connections >= 1));
    control.settle();
    EXPECT_EQ(connections, 1);
}

} // namespace
} // namespace qm::test
