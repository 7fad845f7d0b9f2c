// SPDX-License-Identifier: GPL-3.0-or-later
#include "CitationFixtures.h"
#include "CitedFileCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm::test {
namespace {

using Outcome = CitedFileVerdict::Outcome;

// The signature that opens the bytes marks a PDF. The same constant serves as file content and as
// the source of the saved digest, so the two agree unless a test changes one of them.
const QByteArray pdf = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer\n%%EOF\n";
const QByteArray script = "#!/bin/sh\nrm -rf \"$HOME\"\n";

// The files are built first, each with one property that decides its row; the table then gives the
// same check a path and an optional digest.
TEST(CitedFileCheck, AcceptsOnlyARegularFileOfTheSavedContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString report = dir.filePath(u"report.pdf"_qs);
    ASSERT_TRUE(writeBytes(report, pdf));
    const QString disguised = dir.filePath(u"notes.pdf"_qs);
    ASSERT_TRUE(writeBytes(disguised, script));
    const QString runnable = dir.filePath(u"tool.txt"_qs);
    ASSERT_TRUE(writeBytes(runnable, "plain words\n"));
    // The text itself is harmless and readable, so the execute bit is what this row's rejection
    // rests on.
    ASSERT_TRUE(QFile::setPermissions(runnable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString launcher = dir.filePath(u"open.desktop"_qs);
    ASSERT_TRUE(writeBytes(launcher, "[Desktop Entry]\nType=Application\nExec=sh -c true\n"));
    const QString link = dir.filePath(u"link.pdf"_qs);
    // The link leads to the very file whose digest the row passes. A check that followed it would
    // find matching content, so the expected rejection has to come from the link itself.
    ASSERT_TRUE(QFile::link(report, link));
    const QString pipe = dir.filePath(u"pipe.pdf"_qs);
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. The
    // check therefore has to look at the file type before it opens the path, or the test would
    // hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const struct {
        const char* name;
        QString path;
        // With nullopt there is no content to compare, and the file is judged by its other
        // properties.
        std::optional<QString> digest;
        Outcome outcome;
    } cases[] = {
        {"the saved content", report, hexDigest(pdf), Outcome::accepted},
        {"upper-case saved digest", report, hexDigest(pdf).toUpper(), Outcome::accepted},
        {"no digest saved", report, std::nullopt, Outcome::accepted},
        {"other content", report, hexDigest("something else"), Outcome::rejected},
        {"a script under a document's name", disguised, std::nullopt, Outcome::rejected},
        {"execute permission", runnable, std::nullopt, Outcome::rejected},
        {"a launcher", launcher, std::nullopt, Outcome::rejected},
        {"a link to the right file", link, hexDigest(pdf), Outcome::rejected},
        {"a pipe", pipe, std::nullopt, Outcome::rejected},
        {"a folder", dir.path(), std::nullopt, Outcome::rejected},
        {"nothing there", dir.filePath(u"gone.pdf"_qs), hexDigest(pdf), Outcome::missing},
        {"under a file", report + u"/inner.pdf"_qs, std::nullopt, Outcome::missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CitedFileVerdict verdict = checkCitedFile(c.path, c.digest);
        EXPECT_EQ(verdict.outcome, c.outcome);
        // A verdict carries a path only when it accepts. Rejected and missing files give an empty
        // one, so a caller can't open a refused file by using the path alone.
        EXPECT_EQ(verdict.path, c.outcome == Outcome::accepted ? c.path : QString());
    }
}

TEST(CitedFileCheck, AnAttachmentOpensItsStoredCopyOrItsVerifiedFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString external = dir.filePath(u"report.pdf"_qs);
    const QString stored = dir.filePath(u"stored-original.pdf"_qs);
    ASSERT_TRUE(writeBytes(external, pdf));
    ASSERT_TRUE(writeBytes(stored, pdf));
    AssistantRAGCitation cited = citation(AssistantRAGSource::Kind::document);
    // The attachment id separates this citation from the plain document further down, which has
    // none and follows looser rules about the digest.
    cited.attachmentID = QUuid::createUuid();
    cited.externalID = external;
    cited.contentDigest = hexDigest(pdf);

    // Both files hold the right bytes, so this fixes the preference: the stored copy wins over the
    // external file.
    EXPECT_EQ(checkCitationFile(cited, stored), (CitedFileVerdict{Outcome::accepted, stored}));
    EXPECT_EQ(checkCitationFile(cited, std::nullopt), (CitedFileVerdict{Outcome::accepted, external}));
    // A stored copy that does not hold the content falls back to the file.
    ASSERT_TRUE(writeBytes(stored, "damaged"));
    EXPECT_EQ(checkCitationFile(cited, stored), (CitedFileVerdict{Outcome::accepted, external}));
    // The file was replaced by a script of the same name.
    ASSERT_TRUE(writeBytes(external, script));
    EXPECT_EQ(checkCitationFile(cited, std::nullopt).outcome, Outcome::rejected);
    // Without a saved digest nothing can be matched.
    cited.contentDigest.reset();
    ASSERT_TRUE(writeBytes(external, pdf));
    // The good content was put back first, so the missing digest is the one reason left for the
    // rejection.
    EXPECT_EQ(checkCitationFile(cited, std::nullopt).outcome, Outcome::rejected);

    // A plain document is looked at without a digest.
    AssistantRAGCitation document = citation(AssistantRAGSource::Kind::document);
    // The external id may be a file URL as well as a bare path; the verdict gives the local path
    // in both cases.
    document.externalID = QUrl::fromLocalFile(external).toString();
    // This text can't equal any hex digest, yet the file is accepted: for a plain document the
    // saved digest is not compared.
    document.contentDigest = u"the digest of some earlier text"_qs;
    EXPECT_EQ(checkCitationFile(document, std::nullopt), (CitedFileVerdict{Outcome::accepted, external}));
    document.externalID = u"https://example.com/report.pdf"_qs;
    // A web address names no local file, which counts as missing and not as rejected.
    EXPECT_EQ(checkCitationFile(document, std::nullopt).outcome, Outcome::missing);
}

} // namespace
} // namespace qm::test
