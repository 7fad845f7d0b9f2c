// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/AssistantToolRunSupport.h"

#include "base/Clock.h"
#include "base/RequiredCollaborator.h"
#include "base/text/Graphemes.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QRegularExpression>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace qm::AssistantToolRunSupport {
namespace {

// The home folder of the user `name`, from the system's user database.
std::optional<QString> homeOfUser(const QString& name)
{
    const QByteArray login = name.toLocal8Bit();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no size, and 16384 bytes are used then. A buffer
    // that is still too small makes the lookup fail, which reads as no home.
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown name is not an error to getpwnam_r: it returns 0 and leaves `found` null, so both
    // are tested.
    if (getpwnam_r(login.constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found
        || !found->pw_dir)
        return std::nullopt;
    // pw_dir points into `buffer`, so the text is copied out before the buffer goes.
    return QString::fromLocal8Bit(found->pw_dir);
}

} // namespace

QString expandTilde(const QString& path)
{
    if (!path.startsWith(u'~'))
        return path;
    const qsizetype slash = path.indexOf(u'/');
    // For "~ann/docs" the slash is at 4, so the name is the 3 characters "ann" and the rest
    // "/docs". Without a slash the length -1 takes everything after the tilde.
    const QString name = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString rest = slash < 0 ? QString() : path.mid(slash);
    if (name.isEmpty())
        return QDir::homePath() + rest;
    const std::optional<QString> home = homeOfUser(name);
    return home ? *home + rest : path;
}

std::optional<QUrl> httpLink(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    // The scheme as written: QUrl lower-cases it.
    const QString written = text->left(text->indexOf(u':'));
    if (!written.startsWith(u"http"_qs))
        return std::nullopt;
    return url;
}

int integerArgument(const std::optional<QString>& text, int fallback)
{
    if (!text)
        return fallback;
    static const QRegularExpression shape(u"^[+-]?[0-9]+$"_qs);
    if (!shape.match(*text).hasMatch())
        return fallback;
    bool ok = false;
    // The shape test does not bound the value: 2147483648 passes it but overflows int, so `ok` is
    // false and the fallback is returned.
    const int value = (text->startsWith(u'+') ? text->mid(1) : *text).toInt(&ok, 10);
    return ok ? value : fallback;
}

QString leadingCharacters(const QString& text, int count)
{
    return count < 1 ? QString() : leadingGraphemes(text, count);
}

QString trailingCharacters(const QString& text, int count)
{
    if (count < 1)
        return {};
    // Cuts at a grapheme boundary counted back from the end, since one visible character may take
    // several QChars and a plain right() could split it.
    return text.mid(graphemesBefore(text, text.size(), count));
}

int characterCount(const QString& text)
{
    return int(graphemeCount(text));
}

Clock& clockOf(const AssistantToolServices& services)
{
    return requiredCollaborator(services.clock, "AssistantToolServices", "clock");
}

UserDefaults& defaultsOf(const AssistantToolServices& services)
{
    return requiredCollaborator(services.defaults, "AssistantToolServices", "settings");
}

void pause(const AssistantToolServices& services, std::chrono::milliseconds duration, std::stop_token token)
{
    cancellableSleep(duration, std::move(token), clockOf(services));
}

} // namespace qm::AssistantToolRunSupport
