// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/crash/CrashSignalMarker.h"

#include "health/FeedbackJson.h"
#include "health/FeedbackStoreFile.h"
#include "health/ProductHealthCrashMarker.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace qm::crashsignal {

namespace {

constexpr std::size_t maximumPath = 4096;
constexpr std::size_t maximumText = 512;
// The time every prepared text carries until the handler writes the real one.
constexpr char placeholderTime[] = "2001-01-01T00:00:00Z";
constexpr std::size_t timeLength = sizeof(placeholderTime) - 1;

struct PreparedMarker {
    bool armed = false;
    QUuid id;
    char path[maximumPath] = {};
    char texts[signalCount][maximumText] = {};
    std::size_t lengths[signalCount] = {};
    std::size_t timeOffsets[signalCount] = {};
};

// Two slots: a new marker is prepared in the one no handler can be reading,
// then published with one atomic store.
PreparedMarker markerSlots[2];
std::atomic<PreparedMarker*> published{nullptr};
std::atomic<bool> terminating{false};
std::mutex preparing;

alignas(16) char alternateStack[64 * 1024];

PreparedMarker& spareSlot()
{
    return published.load() == &markerSlots[0] ? markerSlots[1] : markerSlots[0];
}

// Writes two decimal digits; no library call.
void putTwo(char* at, long value)
{
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
}

// The current UTC time as "YYYY-MM-DDTHH:MM:SSZ" into `at`, by integer
// arithmetic only (the civil-from-days algorithm), so it is signal-safe.
void putCurrentTime(char* at)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long seconds = now.tv_sec;
    const long long days = seconds / 86400;
    const long secondsOfDay = static_cast<long>(seconds % 86400);
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long day = static_cast<long>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const long month = static_cast<long>(mp < 10 ? mp + 3 : mp - 9);
    const long year = static_cast<long>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    putTwo(at, year / 100);
    putTwo(at + 2, year % 100);
    putTwo(at + 5, month);
    putTwo(at + 8, day);
    putTwo(at + 11, secondsOfDay / 3600);
    putTwo(at + 14, secondsOfDay / 60 % 60);
    putTwo(at + 17, secondsOfDay % 60);
}

void writeAll(int fd, const char* bytes, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written <= 0)
            return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writePrepared(int signal)
{
    if (terminating.load())
        return;
    PreparedMarker* marker = published.load();
    if (!marker || !marker->armed)
        return;
    for (std::size_t i = 0; i < signalCount; ++i) {
        if (handledSignals[i] != signal)
            continue;
        char* text = marker->texts[i];
        putCurrentTime(text + marker->timeOffsets[i]);
        const int fd = ::open(marker->path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        writeAll(fd, text, marker->lengths[i]);
        ::fsync(fd);
        ::close(fd);
        return;
    }
}

void onFatalSignal(int signal, siginfo_t*, void*)
{
    writePrepared(signal);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signal, &defaultAction, nullptr);
    ::raise(signal);
}

bool fill(PreparedMarker& marker, const QString& folder)
{
    marker.id = QUuid::createUuid();
    const QByteArray path =
        QFile::encodeName(QDir(folder).filePath(feedbackjson::uuidText(marker.id) + QStringLiteral(".json")));
    if (static_cast<std::size_t>(path.size()) >= maximumPath)
        return false;
    std::memcpy(marker.path, path.constData(), static_cast<std::size_t>(path.size()) + 1);
    const QDateTime placeholder = QDateTime::fromString(QString::fromLatin1(placeholderTime), Qt::ISODate);
    for (std::size_t i = 0; i < signalCount; ++i) {
        const ProductHealthCrashMarker record{
            marker.id, placeholder,
            ProductHealthCrashMarker::crashFingerprint(CrashMarkerKind::operatingSystem, {}, handledSignals[i])};
        const QByteArray text = feedbackjson::write(record.toJson());
        const qsizetype offset = text.indexOf(placeholderTime);
        if (offset < 0 || static_cast<std::size_t>(text.size()) >= maximumText)
            return false;
        std::memcpy(marker.texts[i], text.constData(), static_cast<std::size_t>(text.size()));
        marker.lengths[i] = static_cast<std::size_t>(text.size());
        marker.timeOffsets[i] = static_cast<std::size_t>(offset);
        static_assert(timeLength == 20);
    }
    return true;
}

} // namespace

void prepare(const QString& folder)
{
    std::lock_guard lock(preparing);
    PreparedMarker& marker = spareSlot();
    marker.armed = false;
    if (!preparePrivateFolder(folder) || !fill(marker, folder)) {
        published.store(nullptr);
        return;
    }
    marker.armed = true;
    published.store(&marker);
}

void disarm()
{
    std::lock_guard lock(preparing);
    published.store(nullptr);
}

QUuid preparedId()
{
    const PreparedMarker* marker = published.load();
    return marker && marker->armed ? marker->id : QUuid();
}

void installHandlers()
{
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
}

void noteTerminating()
{
    terminating.store(true);
}

void writeMarkerFor(int signal)
{
    writePrepared(signal);
}

} // namespace qm::crashsignal
