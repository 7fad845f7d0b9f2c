// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "base/NativePath.h"
#include "documents/DocumentExtractor.h"
#include "documents/DocumentRepacker.h"
#include "documents/DocumentTestFiles.h"
#include "documents/PdfFixtures.h"
#include "platform/UserDefaults.h"
#include "support/documents/TestDocumentReader.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cstdio>
#include <unistd.h>


namespace qm::DocumentExtractor {
namespace {

// Small files are written to a temporary folder and read back through extractText or the
// asynchronous reader, and the text or Error that results is compared with the expected one. The
// helper here turns a thrown Error into a value, so a test can check its kind, detail and reason
// separately. Format tables and the choice of an output extension are checked without files. Error
// descriptions follow the shared ui.language setting, which the scope class below changes for one
// block and then sets to English, the language the other tests expect.
Error errorOf(const QString& path)
{
    try {
        extractText(path);
    } catch (const Error& error) {
        return error;
    }
    // Reached when extractText returned normally. The failure is recorded without ending the test,
    // and the error returned next merely gives the caller a value to compare.
    ADD_FAILURE() << "no error for " << path.toStdString();
    return Error::unsupported(QStringLiteral("none"));
}

// Holds the interface language for the life of the object. The destructor writes "en" instead of
// the earlier value, so scopes follow one another and are not nested.
class LanguageScope {
public:
    explicit LanguageScope(const char* language)
    {
        UserDefaults::standard().setString(QStringLiteral("ui.language"), QLatin1String(language));
    }
    ~LanguageScope() { UserDefaults::standard().setString(QStringLiteral("ui.language"), QStringLiteral("en")); }
};

TEST(DocumentExtractorTest, TablesHaveTheirSizesAndDoNotOverlap)
{
    EXPECT_EQ(plainTextExtensions().size(), 19);
    EXPECT_EQ(subtitleExtensions().size(), 11);
    EXPECT_EQ(supportedExtensions().size(), 65);
    EXPECT_EQ(explainedUnsupportedExtensions().size(), 17);
    // 82 is 65 supported plus 17 explained, which adds up because the two sets share no extension.
    // A new supported extension therefore changes this count as well as its own.
    EXPECT_EQ(recognizedExtensions().size(), 82);
    EXPECT_TRUE((supportedExtensions() & explainedUnsupportedExtensions()).isEmpty());
    // File names are matched in lower case, as NOTES.MD shows in the dispatch test, so the tables
    // have to hold lower-case entries.
    for (const QString& extension : recognizedExtensions())
        EXPECT_EQ(extension, extension.toLower());
}

TEST(DocumentExtractorTest, ContentTypesNameEachTypeOnceAndSkipGenericData)
{
    // Taking the addresses requires both functions to return references to lists that outlive the
    // loop, not temporaries.
    for (const QList<QMimeType>* types : {&supportedContentTypes(), &recognizedContentTypes()}) {
        QSet<QString> names;
        for (const QMimeType& type : *types) {
            EXPECT_FALSE(names.contains(type.name())) << type.name().toStdString();
            // The default type is Qt's application/octet-stream, which applies to any file. In a
            // file filter it would let everything through.
            EXPECT_FALSE(type.isDefault());
            names.insert(type.name());
        }
        EXPECT_FALSE(names.isEmpty());
    }
    // inherits also accepts a type derived from PDF, so the check does not depend on the exact
    // name in the MIME database. front() needs a list that is not empty.
    EXPECT_TRUE(contentTypes({QStringLiteral("pdf")}).front().inherits(QStringLiteral("application/pdf")));
    // An unknown extension yields an empty list, not the generic type.
    EXPECT_TRUE(contentTypes({QStringLiteral("zzqq")}).isEmpty());
    // Extensions sharing a type give it once: htm and html.
    EXPECT_EQ(contentTypes({QStringLiteral("htm"), QStringLiteral("html")}).size(), 1);
}

TEST(DocumentExtractorTest, DispatchFollowsTheLowerCasedExtension)
{
    test::DocumentTestFiles files;
    EXPECT_EQ(extractText(files.write(QStringLiteral("NOTES.MD"), "# Title\nbody")), QStringLiteral("# Title\nbody"));
    // WebVTT comes back byte for byte, header and timings included, unlike the LRC lyrics further
    // down, which are rewritten as SRT.
    EXPECT_EQ(extractText(files.write(QStringLiteral("cues.vtt"), "WEBVTT\n\n00:00.000 --> 00:01.000\nHi\n")),
              QStringLiteral("WEBVTT\n\n00:00.000 --> 00:01.000\nHi\n"));
    // The comma survives because a .tsv file is split at tabs. Read as CSV, the same bytes would
    // have been split at the comma too.
    EXPECT_EQ(extractText(files.write(QStringLiteral("t.tsv"), "a,b\tc")), QStringLiteral("a,b\tc"));
    // A PDF named in capitals goes to the PDF reader, which finds no PDF here.
    const Error pdf = errorOf(files.write(QStringLiteral("REPORT.PDF"), "not a pdf"));
    // A corrupt error instead of an unsupported one proves that .PDF reached the PDF reader. The
    // detail keeps the file name in its original capitals.
    EXPECT_EQ(pdf.kind(), Error::Kind::corrupt);
    EXPECT_EQ(pdf.detail(), QStringLiteral("the PDF reader could not open REPORT.PDF"));
}

TEST(DocumentExtractorTest, UnreadTypesAreRefusedWithTheirReason)
{
    test::DocumentTestFiles files;
    // The expected extension is the lower-cased one, so book.AZW3 must report azw3. The reason
    // stays empty for types that are simply unknown.
    struct Case {
        const char* name;
        Error::Kind kind;
        const char* extension;
        const char* reason;
        const char* shown;
    };
    // README has no dot and so an empty extension, which is why its message ends right after the
    // dot.
    const Case cases[] = {
        {"README", Error::Kind::unsupported, "", "", "Unsupported file type: ."},
        {"data.xyz", Error::Kind::unsupported, "xyz", "", "Unsupported file type: .xyz"},
        {"talk.key", Error::Kind::unsupportedWithReason, "key",
         "export it from the iWork app as DOCX, XLSX, PPTX, PDF, or plain text first",
         ".key cannot be imported directly — export it from the iWork app as DOCX, XLSX, PPTX, PDF, or plain text first"},
        {"book.AZW3", Error::Kind::unsupportedWithReason, "azw3",
         "Kindle formats may contain DRM; export a DRM-free EPUB first",
         ".azw3 cannot be imported directly — Kindle formats may contain DRM; export a DRM-free EPUB first"},
    };
    for (const Case& c : cases) {
        // The content is a valid LRC line in each case, so the refusal has to come from the file
        // name and not from what the file holds.
        const Error error = errorOf(files.write(QLatin1String(c.name), "[00:01.00]x"));
        EXPECT_EQ(error.kind(), c.kind) << c.name;
        EXPECT_EQ(error.detail(), QLatin1String(c.extension)) << c.name;
        EXPECT_EQ(error.reason(), QString::fromUtf8(c.reason)) << c.name;
        // The shown text holds a dash outside Latin-1, so it must be decoded as UTF-8.
        // QLatin1String is enough for the ASCII names and extensions.
        EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(c.shown)) << c.name;
    }
}

TEST(DocumentExtractorTest, SubtitleFormatsAreReadAsSrtText)
{
    test::DocumentTestFiles files;
    const QString srt = extractText(files.write(QStringLiteral("song.LRC"), "[00:01.00]Hello\n[00:03.50]World\n"));
    // LRC lines carry start times alone, so a cue ends where the next begins: 00:01.00 and
    // 00:03.50 give 00:00:01,000 --> 00:00:03,500. The last cue has no successor, and its end is
    // left out of the comparison.
    EXPECT_TRUE(srt.startsWith(QStringLiteral("1\n00:00:01,000 --> 00:00:03,500\nHello\n\n2\n00:00:03,500 --> ")))
        << srt.toStdString();
    const Error empty = errorOf(files.write(QStringLiteral("empty.sbv"), "no cues here"));
    // A subtitle file without cues is an error and not an empty text, so the caller learns that
    // nothing was read.
    EXPECT_EQ(empty.kind(), Error::Kind::extractionFailed);
    EXPECT_EQ(empty.detail(), QStringLiteral("no timed text cues found in .sbv subtitle file"));
}

TEST(DocumentExtractorTest, DescriptionsTranslateFormatsAndTableKeysButNotFileNames)
{
    // The errors are built once, before a language is chosen, and described later in several
    // languages. Their English details serve as lookup keys, so a changed wording here no longer
    // finds its translation.
    const Error locked = Error::passwordProtected(QStringLiteral("unlock the PDF and save an unprotected copy first"));
    const Error unreadable = Error::readFailed(QStringLiteral("отчёт-final.txt"));
    const Error kindle = Error::unsupportedWithReason(QStringLiteral("azw3"),
                                                      QStringLiteral("Kindle formats may contain DRM; export a DRM-free EPUB first"));
    {
        LanguageScope russian("ru");
        EXPECT_EQ(locked.localizedDescription(),
                  QStringLiteral("Документ защищён паролем — разблокируйте PDF и сначала сохраните незащищённую копию"));
        // The detail here is a file name, which must appear unchanged inside the translated
        // sentence.
        EXPECT_EQ(unreadable.localizedDescription(), QStringLiteral("Не удалось прочитать файл — отчёт-final.txt"));
        EXPECT_EQ(kindle.localizedDescription(),
                  QStringLiteral("Файл .azw3 нельзя импортировать напрямую — форматы Kindle могут содержать DRM; "
                                 "сначала экспортируйте EPUB без DRM"));
    }
    {
        LanguageScope spanish("es");
        EXPECT_EQ(unreadable.localizedDescription(), QStringLiteral("No se pudo leer el archivo — отчёт-final.txt"));
        EXPECT_EQ(Error::unsupported(QString()).localizedDescription(), QStringLiteral("Tipo de archivo no admitido: ."));
    }
    // Both scopes have ended, so the language is English again. The object that was described in
    // Russian now answers in English, which shows that the text is looked up at each call and not
    // stored in the error.
    EXPECT_EQ(locked.localizedDescription(),
              QStringLiteral("Password-protected document — unlock the PDF and save an unprotected copy first"));
}

TEST(DocumentExtractorTest, OutputExtensionKeepsTextAndSubtitleSourcesAndWritableFormats)
{
    struct Case {
        const char* source;
        bool keepFormat;
        const char* expected;
    };
    // keepFormat matters where the format can be written back: docx gives txt without it and docx
    // with it, while pages and csv give txt even when it is set. Names are lower-cased first, so
    // MarkDown gives markdown, and LRC without keepFormat becomes srt.
    const Case cases[] = {
        {"LRC", false, "srt"},      {"MarkDown", false, "markdown"}, {"vtt", true, "vtt"},
        {"docx", false, "txt"},     {"docx", true, "docx"},          {"pages", true, "txt"},
        {"EPUB", true, "epub"},     {"csv", true, "txt"},            {"", false, "txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentRepacker::outputExtension(QLatin1String(c.source), c.keepFormat), QLatin1String(c.expected))
            << c.source << " " << c.keepFormat;
    EXPECT_EQ(DocumentRepacker::writableFormats().size(), 12);
}

TEST(DocumentExtractorTest, AsynchronousEntryReadsOnAWorkerAndEndsInCancellation)
{
    test::DocumentTestFiles files;
    test::TestDocumentReader documents;
    // The quoted field contains a line break. The comma turns into a tab, the break inside the
    // quotes stays, and the one that ends the record is dropped.
    const QString path = files.write(QStringLiteral("t.csv"), "a,\"b\nc\"\n");
    EXPECT_EQ(documents.reader.extract(path), QStringLiteral("a\tb\nc"));
    // A stop before the call, and a stop while waiting, end in CancellationError.
    std::stop_source stopped;
    // The same path was read successfully just before, so the exception below can come from the
    // stop alone.
    stopped.request_stop();
    EXPECT_THROW(documents.reader.extract(path, stopped.get_token()), CancellationError);
    // Errors of a reader pass unchanged when nothing stopped.
    try {
        documents.reader.extract(files.write(QStringLiteral("empty.csv"), {}));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), Error::Kind::noReadableText);
    }
}

TEST(DocumentExtractorTest, AsynchronousEntryGivesEachFormatsText)
{
    test::DocumentTestFiles files;
    test::TestDocumentReader documents;
    test::writeTextPdf(files.path(QStringLiteral("report.pdf")),
                       {QStringLiteral("A born-digital page of the annual report with enough words to read.")});
    // Empty bytes mean that the file already exists in the folder, as report.pdf does, and must
    // not be written again.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    // The Windows-1251 text carries no mark of its encoding, so the reader has to work it out. In
    // the CSV row the quotes protect the comma in "Paris, France", and the final line break goes.
    // The RTF keeps its last break, and its \'c9 escape becomes É.
    const Case cases[] = {
        {"notes.txt", test::windows1251(QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю.")),
         QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю.")},
        {"table.csv", "city,people\r\n\"Paris, France\",2100000\r\n", QStringLiteral("city\tpeople\nParis, France\t2100000")},
        {"letter.rtf", "{\\rtf1\\ansi Dear \\'c9lise,\\par Thanks.\\par}", QStringLiteral("Dear Élise,\nThanks.\n")},
        {"page.htm", "<html><body><p>One</p><p>Two</p></body></html>", QStringLiteral("One\nTwo")},
        {"report.pdf", {}, QStringLiteral("[Page 1]\nA born-digital page of the annual report with enough words to read.")},
    };
    for (const Case& c : cases) {
        const QString path = c.bytes.isEmpty() ? files.path(QLatin1String(c.name)) : files.write(QLatin1String(c.name), c.bytes);
        EXPECT_EQ(documents.reader.extract(path), c.expected) << c.name;
    }
}

// A file name that is not UTF-8 ("caf\xE9", Latin-1) comes in through the
// escaped text path and opens in every reader; names in messages read as "\xE9".
TEST(DocumentExtractorTest, FilesWhoseNamesAreNotUtf8OpenInEveryReader)
{
    test::DocumentTestFiles files;
    test::TestDocumentReader documents;
    // The files are first made under plain ASCII names, because the writers take a QString. The
    // loop then renames them with raw bytes.
    test::writeTextPdf(files.path(QStringLiteral("made.pdf")), {QStringLiteral("Page text of the Latin-1 named PDF document.")});
    DocumentRepacker::repack(QStringLiteral("Word text"), files.path(QStringLiteral("made.docx")));
    DocumentRepacker::repack(QStringLiteral("Open text"), files.path(QStringLiteral("made.odt")));
    files.write(QStringLiteral("made.txt"), "Plain text");
    files.write(QStringLiteral("made.html"), "<html><body><p>Web text</p></body></html>");
    const QByteArray folder = nativePath(files.path(QString()));
    struct Case {
        const char* extension;
        QString expected;
    };
    const Case cases[] = {
        {"txt", QStringLiteral("Plain text")},
        {"html", QStringLiteral("Web text")},
        {"docx", QStringLiteral("Word text")},
        {"odt", QStringLiteral("Open text")},
        {"pdf", QStringLiteral("[Page 1]\nPage text of the Latin-1 named PDF document.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const QByteArray made = folder + "/made." + c.extension;
        // The hyphen ends the \xe9 escape. A hexadecimal digit in its place would be read as part
        // of the same escape.
        const QByteArray latin1 = folder + "/caf\xe9-latin1." + c.extension;
        // The C call takes the bytes as they are, with no conversion of the name by Qt. Without
        // the rename there is nothing to read, hence the assertion.
        ASSERT_EQ(::rename(made.constData(), latin1.constData()), 0);
        // Readers differ in the line breaks they leave at the end, so the text is trimmed before
        // it is compared.
        EXPECT_EQ(documents.reader.extract(pathFromNative(latin1)).trimmed().toStdString(), c.expected.toStdString());
        ::unlink(latin1.constData()); // the temporary folder cannot see it to remove it
    }
    const QString missing = pathFromNative(folder + "/gone-\xe9.txt");
    try {
        documents.reader.extract(missing);
        ADD_FAILURE() << "a missing file was read";
    } catch (const Error& error) {
        // The message has to show the odd byte as a readable escape. The rest of the wording is
        // not compared.
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("gone-\\xE9.txt")))
            << error.localizedDescription().toStdString();
    }
}

} // namespace
} // namespace qm::DocumentExtractor
