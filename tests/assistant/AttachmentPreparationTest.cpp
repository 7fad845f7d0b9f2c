// SPDX-License-Identifier: GPL-3.0-or-later
// Files made into chat attachments: what is taken, what is refused and why,
// and what the local text recognition reads from images.
#include "assistant/attachments/AttachmentPreparation.h"
#include "base/NativePath.h"
#include "base/WorkPool.h"
#include "support/NativeNamedFile.h"
#include "core/settings/SettingsKeys.h"
#include "documents/DocumentExtractorError.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>


namespace qm {
namespace {

namespace Importer = AssistantAttachmentImporter;

// Runs the attachment importer on files made in a temporary folder and checks what it returns or,
// for a refusal, the sentence the user would read. write() and picture() make the input,
// messageOf() turns a thrown error into its text, and prepare() gets either a recognizer with a
// fixed answer or the standard one. gtest builds a new fixture for each test, so files and the
// conversation id are not shared between tests.
class AttachmentPreparationTest : public ::testing::Test {
protected:
    WorkPool readers;

    // The expected refusals are English sentences, so the interface language has to be set before
    // a test body runs.
    AttachmentPreparationTest() { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs); }

    // Opening with WriteOnly truncates, so writing a name a second time replaces the first
    // content; the changed-source case below relies on that. The file is closed when the function
    // returns, and the caller can read all of it.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Without words the picture stays plain white. padTo is the size the whole file should reach,
    // not the number of bytes to add, and 0 leaves the PNG as it was saved.
    QString picture(const QString& name, const QString& words, qint64 padTo = 0)
    {
        QImage image(900, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The painter lives only inside this block, so it has finished with the image before the
        // image is saved.
        if (!words.isEmpty()) {
            QPainter painter(&image);
            QFont font(u"DejaVu Sans"_qs);
            font.setPixelSize(40);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRect(30, 60, 840, 80), Qt::AlignLeft | Qt::AlignVCenter, words);
        }
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        if (padTo > 0) {
            // Bytes after the end of a PNG are never read as image data.
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::Append));
            // Tops the file up to padTo exactly: a PNG of 1,000 bytes with padTo 26,214,400 gets
            // 26,213,400 zero bytes.
            file.write(QByteArray(padTo - file.size(), '\0'));
        }
        return path;
    }

    // Gives an empty string when nothing is thrown, so a comparison with an expected sentence also
    // fails if the file was taken. Exceptions of other types pass through and fail the test.
    static QString messageOf(const std::function<void()>& work)
    {
        try {
            work();
        } catch (const Importer::ImportError& error) {
            return error.localizedDescription();
        } catch (const DocumentExtractor::Error& error) {
            return error.localizedDescription();
        }
        return {};
    }

    QTemporaryDir folder;
    const QUuid chat = QUuid::createUuid();
    // Answers without looking at the image, which keeps the size and document checks independent
    // of real text recognition.
    const ResearchDocumentImporter::Recognizer fixedWords = [](const QImage&, std::stop_token) {
        return u"recognized words"_qs;
    };
};

TEST_F(AttachmentPreparationTest, KindsAndRefusalsByTypeAndSize)
{
    // Neither path is a file made here, so the kind has to come from the name, and the capitals in
    // HEIC must not matter.
    EXPECT_EQ(Importer::isSupported(u"/x/X.HEIC"_qs), Importer::Kind::image);
    EXPECT_EQ(Importer::isSupported(u"/x/notes.md"_qs), Importer::Kind::document);
    // A name without a dot has no extension to report, which is why the message ends in a colon, a
    // space and the full stop.
    const QString bare = write(u"README"_qs, "text");
    EXPECT_EQ(messageOf([&] { Importer::prepare(bare, chat, fixedWords, readers); }),
              u"This attachment type is not supported: ."_qs);

    // The limit itself is still allowed: 25 × 1024 × 1024 = 26,214,400 bytes are taken, and one
    // byte more is refused.
    const QString fits = picture(u"fits.png"_qs, {}, Importer::imageByteLimit);
    const AssistantPreparedAttachment taken = Importer::prepare(fits, chat, fixedWords, readers);
    EXPECT_EQ(taken.attachment.byteSize, 26'214'400);
    EXPECT_EQ(taken.extractedText, u"recognized words"_qs);
    const QString over = picture(u"over.png"_qs, {}, Importer::imageByteLimit + 1);
    EXPECT_EQ(messageOf([&] { Importer::prepare(over, chat, fixedWords, readers); }),
              u"Attachment is too large. The local limit is 25 MB."_qs);
    // The sentence for documents is taken from the error directly, which spares the test a file of
    // more than 50 MB.
    EXPECT_EQ(Importer::ImportError::tooLarge(Importer::documentByteLimit).localizedDescription(),
              u"Attachment is too large. The local limit is 50 MB."_qs);
}

TEST_F(AttachmentPreparationTest, ADocumentBecomesTextAndAResearchSource)
{
    const QString path = write(u"notes.txt"_qs, "The budget is 40 units.\n");
    const AssistantPreparedAttachment prepared = Importer::prepare(path, chat, fixedWords, readers);
    const AssistantAttachment& attachment = prepared.attachment;
    EXPECT_EQ(attachment.conversationID, chat);
    EXPECT_EQ(attachment.displayName, u"notes.txt"_qs);
    EXPECT_EQ(attachment.kind, AssistantAttachmentKind::document);
    EXPECT_EQ(attachment.contentType, u"public.plain-text"_qs);
    // SHA-256 has 32 bytes, written as 64 hexadecimal digits.
    EXPECT_EQ(attachment.sha256.size(), 64);
    EXPECT_EQ(attachment.extractedTextRelativePath, attachment.id.toString(QUuid::WithoutBraces).toUpper() + u".txt"_qs);
    EXPECT_FALSE(attachment.imageRelativePath);
    EXPECT_TRUE(prepared.extractedText.contains(u"The budget is 40 units."_qs));
    ASSERT_TRUE(prepared.researchSource);
    EXPECT_EQ(prepared.researchSource->text, prepared.extractedText);
    EXPECT_EQ(prepared.researchSource->originalDigest, attachment.sha256);
    EXPECT_EQ(prepared.researchOriginalURL, path);
    EXPECT_FALSE(prepared.sourceImageURL);

    // White space alone counts as no text, so the file is refused instead of becoming an empty
    // attachment.
    const QString blank = write(u"blank.txt"_qs, "   \n\t \n");
    EXPECT_EQ(messageOf([&] { Importer::prepare(blank, chat, fixedWords, readers); }),
              u"No readable text was found in this attachment."_qs);

    Importer::PrepareHooks hooks;
    // Saves other content under the same path between the two snapshots. They no longer agree, and
    // prepare() throws instead of returning text that the file no longer holds.
    hooks.beforeSecondSnapshot = [&] { write(u"notes.txt"_qs, "Saved again while it was read.\n"); };
    EXPECT_EQ(messageOf([&] { Importer::prepare(path, chat, fixedWords, readers, {}, hooks); }),
              DocumentExtractor::Error::readFailed(u"the source changed during import; try again after saving it"_qs)
                  .localizedDescription());
}

TEST_F(AttachmentPreparationTest, AFileWhoseNameIsNotUtf8IsAttachedUnderAReadableName)
{
    // The byte E9 is "é" in Latin-1 but is not valid UTF-8 when a hyphen follows it.
    const QByteArray native = nativePath(folder.path()) + "/caf\xe9-latin1.txt";
    const test::NativeNamedFile written(native, "Menu of the day.\n");
    // The path is built from a percent-encoded URL because decoding the raw bytes as UTF-8 would
    // lose the E9. The slash is excluded from the encoding so that the folders stay separate.
    const QString path = pathOfUrl(QUrl::fromEncoded("file://" + native.toPercentEncoding("/")));
    const AssistantPreparedAttachment prepared = Importer::prepare(path, chat, fixedWords, readers);
    EXPECT_EQ(prepared.attachment.displayName, u"caf\\xE9-latin1.txt"_qs);
    EXPECT_TRUE(prepared.extractedText.contains(u"Menu of the day."_qs));
    ASSERT_TRUE(prepared.researchSource);
    EXPECT_EQ(prepared.researchSource->displayName, u"caf\\xE9-latin1.txt"_qs);
    // The readable name is for display only; the kept path must still lead back to the exact bytes
    // of the file name.
    EXPECT_EQ(nativePath(prepared.researchOriginalURL.value_or(QString())), native);
}

TEST_F(AttachmentPreparationTest, ImagesAreReadLocallyAndKeptForTheVisionModel)
{
    const ResearchDocumentImporter::Recognizer local = ResearchDocumentImporter::standardRecognizer();
    const AssistantPreparedAttachment blank = Importer::prepare(picture(u"blank.png"_qs, {}), chat, local, readers);
    // The placeholder fills the extracted text, but no research source is made from it.
    EXPECT_EQ(blank.extractedText, u"(no text recognized in the image)"_qs);
    EXPECT_FALSE(blank.researchSource);
    EXPECT_FALSE(blank.researchOriginalURL);
    EXPECT_EQ(blank.attachment.kind, AssistantAttachmentKind::imageOCR);
    EXPECT_EQ(blank.attachment.contentType, u"public.png"_qs);
    EXPECT_EQ(blank.attachment.imageRelativePath,
              blank.attachment.id.toString(QUuid::WithoutBraces).toUpper() + u".image.png"_qs);
    EXPECT_EQ(blank.attachment.note, u"Image kept locally for the vision model; OCR text extracted as well."_qs);

    // The capital extension survives in the displayed name, while the kept image gets a lower-case
    // ending.
    const QString sign = picture(u"sign.PNG"_qs, u"Harbour closed today"_qs);
    const AssistantPreparedAttachment words = Importer::prepare(sign, chat, local, readers);
    EXPECT_TRUE(words.extractedText.contains(u"Harbour closed today"_qs)) << words.extractedText.toStdString();
    ASSERT_TRUE(words.researchSource);
    EXPECT_EQ(words.researchSource->displayName, u"sign.PNG"_qs);
    EXPECT_EQ(words.sourceImageURL, sign);
    EXPECT_TRUE(words.attachment.imageRelativePath->endsWith(u".image.png"_qs));

    // An image this build cannot decode reads as a failed recognition.
    const QString broken = write(u"photo.heic"_qs, QByteArray(64, 'h'));
    EXPECT_EQ(messageOf([&] { Importer::prepare(broken, chat, local, readers); }),
              u"Quillmarsh could not read this image locally. Try a clearer image or another file."_qs);
}

} // namespace
} // namespace qm
