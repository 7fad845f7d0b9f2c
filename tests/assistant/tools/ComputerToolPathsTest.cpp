// SPDX-License-Identifier: GPL-3.0-or-later
// Where the file tools may write and read, judged where a path really leads.
#include "assistant/tools/computer/ComputerToolError.h"
#include "assistant/tools/computer/ComputerToolPaths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

// Checks the path rules of the file tools in three steps: turning an argument into an absolute
// path, refusing writes and refusing reads. The two refusal helpers turn a thrown error into its
// text, or give an empty string for an allowed path, so that whole tables of paths can be compared
// in a loop. The folders and links are made for real under the home folder, because the rules
// judge where a link leads and not only how a path is spelled.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm {
namespace {

QString home()
{
    return QDir::homePath();
}

// The refusal's description, or empty when the path is allowed.
QString writeRefusal(const QString& path)
{
    try {
        checkToolPathAllowed(path);
        return {};
    } catch (const ComputerToolError& error) {
        // A write may be refused here for one reason only; another error case fails the test even
        // if its text would match.
        EXPECT_EQ(error.errorCase(), ComputerToolError::Case::protectedPath);
        return error.errorDescription();
    }
}

QString readRefusal(const QString& path)
{
    try {
        checkToolPathReadable(path);
        return {};
    } catch (const ComputerToolError& error) {
        return error.errorDescription();
    }
}

TEST(ComputerToolPathsTest, ResolvesTildeRelativeAndDotPaths)
{
    // Blanks around the argument are dropped, and a relative path starts at the home folder, not
    // at the working directory. Dots may climb out of home: with /home/ann, ~/a/../../b gives
    // /home/b. An unknown user after the tilde makes the whole text an ordinary name below home.
    const struct {
        QString argument;
        QString expected;
    } cases[] = {
        {u"  ~/Documents/a.txt \n"_qs, home() + u"/Documents/a.txt"_qs},
        {u"~"_qs, home()},
        {u"Documents/a.txt"_qs, home() + u"/Documents/a.txt"_qs},
        {u"/tmp/./x/../y"_qs, u"/tmp/y"_qs},
        {u"~/a/../../b"_qs, QDir::cleanPath(home() + u"/../b"_qs)},
        {u"~no-such-user-here/x"_qs, home() + u"/~no-such-user-here/x"_qs},
        {u"~root/x"_qs, u"/root/x"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveToolPath(c.argument), c.expected) << c.argument.toStdString();
}

TEST(ComputerToolPathsTest, WritesStayInTheUsersOwnVisibleFiles)
{
    QDir().mkpath(home() + u"/.ssh"_qs);
    QDir().mkpath(home() + u"/Documents/inner"_qs);
    QDir().mkpath(home() + u"/.config/autostart"_qs);
    QFile::link(home() + u"/.ssh"_qs, home() + u"/Documents/keys"_qs);
    QFile::link(u"/etc"_qs, home() + u"/Documents/etc-link"_qs);
    QFile::link(home() + u"/Documents/inner"_qs, home() + u"/Documents/inner-link"_qs);
    // Nothing exists at the target, so this link cannot be followed to a real place; the table
    // below expects it refused, both by itself and as a parent.
    QFile::link(home() + u"/Documents/nowhere"_qs, home() + u"/Documents/dangling"_qs);

    const QString refused[] = {
        home() + u"/.bashrc"_qs,
        home() + u"/.config/autostart/x.desktop"_qs,
        home() + u"/.ssh/authorized_keys"_qs,
        home() + u"/.local/share/Quillmarsh/x"_qs,
        u"/usr/local/x"_qs,
        u"/etc/x"_qs,
        u"/tmp/x"_qs,
        u"/"_qs,
        home(),
        home() + u"/Documents/keys/authorized_keys"_qs, // through a link into ~/.ssh
        home() + u"/Documents/etc-link/passwd"_qs,       // through a link out of the home folder
        home() + u"/Documents/inner-link"_qs,            // a link as the final component
        home() + u"/Documents/dangling"_qs,
        home() + u"/Documents/dangling/x"_qs,
        home() + u"/Documents/.hidden/x"_qs,
    };
    for (const QString& path : refused)
        EXPECT_EQ(writeRefusal(path), u"Refusing to touch a system location: "_qs + path) << path.toStdString();

    // Documents itself may be written although home may not, and folders that do not exist yet are
    // no obstacle.
    const QString allowed[] = {
        home() + u"/Documents/a.txt"_qs,
        home() + u"/Documents"_qs,
        home() + u"/Documents/new/deeper/file.md"_qs,
        home() + u"/Documents/inner-link/x.txt"_qs, // a link inside the home folder to a visible folder
        home() + u"/Desktop/Quillmarsh/report.md"_qs,
    };
    for (const QString& path : allowed)
        EXPECT_EQ(writeRefusal(path), QString()) << path.toStdString();
}

TEST(ComputerToolPathsTest, ReadsRefuseHiddenItemsAndKernelFiles)
{
    QDir().mkpath(home() + u"/.ssh"_qs);
    QFile key(home() + u"/.ssh/id_ed25519"_qs);
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.close();
    QDir().mkpath(home() + u"/Documents"_qs);
    // The link has a visible name in a visible folder, so only following it shows that it ends in
    // .ssh.
    QFile::link(home() + u"/.ssh/id_ed25519"_qs, home() + u"/Documents/key"_qs);

    for (const QString& path : {home() + u"/.ssh/id_ed25519"_qs, home() + u"/.ssh"_qs, home() + u"/Documents/key"_qs,
                                u"/proc/self/environ"_qs, u"/dev/zero"_qs, u"/sys/kernel"_qs})
        EXPECT_EQ(readRefusal(path), u"Refusing to touch a system location: "_qs + path) << path.toStdString();
    // Reading is allowed more widely than writing: home itself passes here, while the write rules
    // refuse it.
    for (const QString& path : {home(), home() + u"/Documents"_qs, u"/usr/share"_qs})
        EXPECT_EQ(readRefusal(path), QString()) << path.toStdString();
}

} // namespace
} // namespace qm
