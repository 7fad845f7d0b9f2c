// SPDX-License-Identifier: GPL-3.0-or-later
// A class whose members span several files has every one of those files named
// after it (SemanticSearch.cpp, SemanticSearchRanking.cpp …), so a newcomer
// finds a member by its class's name. The files that still define another
// class's members are listed with that class, and the list may only shrink; a
// fixture table shows what the scan takes for a member and its class.
#include "layering/CppSources.h"
#include "layering/MemberFiles.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace qm::test {
namespace {

// The files that define members of a class they are not named after, today,
// as "file:Class": remove an entry once its file is renamed or its members
// move, never add one. Most hold another type's members too, which a rename
// alone cannot serve both of; a platform's backend (DesktopFileManager.cpp)
// also defines the factory of the class it implements.
const QSet<QString>& stillElsewhere()
{
    static const QSet<QString> entries{
        // Files that hold a second type's members; OrderedObject's writer uses
        // the value writers private to Json.cpp.
        QStringLiteral("src/base/Json.cpp:OrderedObject"),
        QStringLiteral("src/services/transcription/AutoExport.cpp:AutoExportOptions"),
        // Backends named after the technology they stand on (a desktop portal, D-Bus,
        // logind, Secret Service, Qt Multimedia, libcanberra, X11, Linux), so that the
        // name says which one it is; each also defines members (mostly the factory) of the
        // interface it implements.
        QStringLiteral("src/assistant/tools/computer/DesktopComputerItemOpener.cpp:ComputerItemOpener"),
        QStringLiteral("src/platform/DBusNotificationCenter.cpp:NotificationCenter"),
        QStringLiteral("src/platform/DesktopFileManager.cpp:FileManager"),
        QStringLiteral("src/platform/LogindProcessActivity.cpp:ProcessActivity"),
        QStringLiteral("src/platform/SecretServiceKeychain.cpp:Keychain"),
        QStringLiteral("src/platform/audio/QtClipPlayer.cpp:ClipPlayer"),
        QStringLiteral("src/platform/desktop/CanberraSystemSounds.cpp:SystemSounds"),
        QStringLiteral("src/platform/desktop/X11RightCommandMonitor.cpp:RightCommandMonitor"),
        QStringLiteral("src/resources/internal/LinuxSystemResourceProbe.cpp:SystemResourceProbe"),
        QStringLiteral("src/speech/nemotron/LinuxStreamingAsrBackend.cpp:StreamingAsrBackend"),
    };
    return entries;
}

TEST(MemberFile, TheScanFindsEachMemberDefinedOutsideItsClassFiles)
{
    const struct {
        const char* file;
        const char* source;
        const char* elsewhere;
    } cases[] = {
        // Any file whose name begins with the class's name is its own.
        {"SemanticSearch", "class SemanticSearch;\nvoid SemanticSearch::search() {}\n", ""},
        {"SemanticSearchRanking", "class SemanticSearch;\nint SemanticSearch::rank(int a) const\n{\n  return a;\n}\n", ""},
        {"LibraryRanking", "class SemanticSearch;\nint SemanticSearch::rank(int a) const { return a; }\n", "SemanticSearch"},
        // Namespaces, however qualified, are not classes; a free function is out of scope.
        {"Helpers", "namespace qm::detail { int helper() { return 1; } }\nint qm::detail::other() { return 2; }\n", ""},
        {"Reader", "namespace qm { class Reader; }\nvoid qm::Reader::open() {}\nnamespace qm::Writer { void go() {} }\n"
                   "void qm::Writer::stop() {}\n",
         ""},
        {"Other", "struct Reader;\nvoid qm::Reader::open() {}\n", "Reader"},
        // The namespaces around a class, written or open, may lead its name.
        {"ResearchEngineFailure", "namespace qm::ResearchEngine {\nstruct Failure;\nvoid Failure::describe() {}\n}\n", ""},
        {"EngineFailure", "namespace qm::ResearchEngine {\nstruct Failure;\nvoid Failure::describe() {}\n}\n", "Failure"},
        {"DubHelperNeuralVoice", "namespace qm::dubhelper {\nclass NeuralVoice;\nNeuralVoice::~NeuralVoice() = default;\n}\n", ""},
        {"DocumentExtractorError", "struct Error;\nvoid qm::DocumentExtractor::Error::text() {}\n", ""},
        // A nested class's member belongs to the outermost class, unless the
        // file is named after the nested one; `Impl` and `Private` are their
        // outer class's part.
        {"Outer", "class Outer { class Inner; };\nvoid Outer::Inner::go() {}\n", ""},
        {"Inner", "class Outer { class Inner; };\nvoid Outer::Inner::go() {}\n", ""},
        {"Elsewhere", "class Outer { class Inner; };\nvoid Outer::Inner::go() {}\n", "Outer"},
        {"ImplParts", "class Search { struct Impl; };\nstruct Search::Impl {};\nvoid Search::Impl::run() {}\n", "Search"},
        {"SearchIndex", "class Search { struct Impl; };\nvoid Search::Impl::run() {}\nSearch::~Search() = default;\n", ""},
        // A `using` name for a class stands for the class.
        {"ModelErrors",
         "class RegionalModelCatalog { class CatalogError; };\nusing Catalog = RegionalModelCatalog;\n"
         "Catalog::CatalogError::CatalogError(int kind)\n    : m_kind(kind)\n{\n}\n",
         "RegionalModelCatalog"},
        // Constructors, destructors, defaulted members and operators are
        // members; each class is named once; a template's arguments are not
        // part of its name.
        {"Model",
         "class Model;\nstruct Row;\nModel::Model(int x)\n    : m_x(x)\n{\n}\nRow::~Row() = default;\n"
         "bool Row::operator==(const Row&) const { return true; }\nvoid Row::f() {}\n",
         "Row"},
        {"Cache", "template <typename T> class Slot;\ntemplate <typename T>\nvoid Slot<T>::fill(T t) {}\n", "Slot"},
        // Comments, strings and an `enum class` declare nothing, and what a
        // class body defines inline is not out of line.
        {"Plain",
         "enum class Mode { a };\n// class Noted;\nconst char* t = \"struct Quoted;\";\nvoid Mode::x() {}\n"
         "void Noted::y() {}\nvoid Quoted::z() {}\nclass Plain2 { void in() {} };\n",
         ""},
    };
    for (const auto& c : cases) {
        const QString source = QString::fromUtf8(c.source);
        SCOPED_TRACE(c.source);
        EXPECT_EQ(classesDefinedElsewhere(QString::fromUtf8(c.file), source, declaredClasses(source)).join(u' '),
                  QString::fromUtf8(c.elsewhere));
    }
}

TEST(MemberFile, EveryClassMemberIsInAFileNamedAfterItsClass)
{
    QSet<QString> classes;
    QStringList unreadable = eachCppSource(QStringLiteral("src"), [&](const QString&, const QString& text) {
        classes.unite(declaredClasses(text));
    });
    QSet<QString> seen;
    QStringList misplaced;
    unreadable << eachSource(QStringLiteral("src"), {QStringLiteral("*.cpp")}, [&](const QString& path, const QString& text) {
        for (const QString& name : classesDefinedElsewhere(QFileInfo(path).completeBaseName(), text, classes)) {
            const QString entry = path + u':' + name;
            seen << entry;
            if (!stillElsewhere().contains(entry))
                misplaced << entry;
        }
    });
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u", ").toStdString();
    misplaced.sort();
    EXPECT_TRUE(misplaced.isEmpty()) << misplaced.join(u'\n').toStdString();
    // A listed file that was renamed, or no longer defines the class's members, leaves the list.
    for (const QString& entry : stillElsewhere()) {
        SCOPED_TRACE(entry.toStdString());
        EXPECT_TRUE(seen.contains(entry));
    }
}

} // namespace
} // namespace qm::test
