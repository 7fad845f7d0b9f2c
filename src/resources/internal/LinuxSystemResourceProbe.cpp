// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/internal/LinuxSystemResourceProbe.h"

#include "base/MainThread.h"
#include "platform/PhysicalMemory.h"
#include "resources/KernelTextFile.h"
#include "resources/ResourceArithmetic.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace qm {

namespace {

using ThermalState = SystemResourceReadings::ThermalState;
using MemoryPressureLevel = SystemResourceReadings::MemoryPressureLevel;

// Text that is not a whole unsigned number gives no value rather than zero, so a malformed figure
// is treated as absent.
std::optional<std::uint64_t> parseUnsigned(QByteArrayView text)
{
    bool ok = false;
    const qulonglong value = text.trimmed().toULongLong(&ok);
    return ok ? std::optional<std::uint64_t>(value) : std::nullopt;
}

// "avg10=12.34" inside the line that starts with `prefix`.
std::optional<double> stallAverage(const QByteArray& text, QByteArrayView prefix)
{
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        for (const QByteArray& field : line.split(' ')) {
            if (!field.startsWith("avg10="))
                continue;
            bool ok = false;
            // Skips the six characters of "avg10=". The line "some avg10=12.34 avg60=5.00"
            // therefore gives 12.34, and a number that does not parse ends the search without a
            // value.
            const double value = field.mid(6).toDouble(&ok);
            return ok ? std::optional<double>(value) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::uint64_t pageSize()
{
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::uint64_t>(size) : 4096;
}

std::optional<std::uint64_t> processHighWater()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss <= 0)
        return std::nullopt;
    // `ru_maxrss` is a peak, so this figure never falls during the life of the process.
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024; // reported in kibibytes
}

// Relies on the enumerators being declared from mildest to worst; reordering `ThermalState` would
// break every comparison made through this.
int severity(ThermalState state)
{
    return static_cast<int>(state);
}

struct PowerProfilesService {
    const char* service;
    const char* path;
};

// The daemon moved its bus name in later releases; both are asked.
constexpr PowerProfilesService powerProfilesServices[] = {
    {"org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles"},
    {"net.hadess.PowerProfiles", "/net/hadess/PowerProfiles"},
};

} // namespace

LinuxSystemResourceProbe::LinuxSystemResourceProbe() : LinuxSystemResourceProbe(Options{}) {}

LinuxSystemResourceProbe::LinuxSystemResourceProbe(Options options) : m_options(std::move(options)) {}

const SystemResourceProbe& SystemResourceProbe::system()
{
    // Built on the first call and shared by all callers. Initialisation of a local static is
    // thread-safe, and the const probe keeps no reading between calls.
    static const LinuxSystemResourceProbe probe;
    return probe;
}

// Splits each line at its first colon and compares whole keys, so "Active(anon)" is not mistaken
// for "Active". For example, "MemTotal: 16384000 kB" becomes 16384000 and then 16777216000 bytes.
// Lines without a key are skipped.
LinuxSystemResourceProbe::MemInfo LinuxSystemResourceProbe::parseMemInfo(const QByteArray& text)
{
    std::optional<std::uint64_t> total, free, available, active, inactive;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray key = line.left(colon);
        QByteArray value = line.mid(colon + 1).trimmed();
        if (value.endsWith(" kB"))
            value.chop(3);
        const auto kib = parseUnsigned(value);
        if (key == "MemTotal") total = kib;
        else if (key == "MemFree") free = kib;
        else if (key == "MemAvailable") available = kib;
        else if (key == "Active") active = kib;
        else if (key == "Inactive") inactive = kib;
    }
    MemInfo info;
    // The limit is checked before multiplying, so an absurd total is left absent instead of
    // overflowing.
    if (total && *total <= resources::maximumBytes / 1024)
        info.totalBytes = *total * 1024;
    // The statistics are given only when all three counts were read. A missing MemAvailable merely
    // sets the purgeable count to zero.
    if (free && active && inactive) {
        SystemResourceReadings::MemoryStatistics stats;
        stats.free = *free;
        stats.active = *active;
        stats.inactive = *inactive;
        // MemAvailable already includes the free pages, so they are taken out to avoid counting
        // them twice: 9000 available with 2000 free leaves 7000 purgeable.
        stats.purgeable = available ? resources::subtractingToZero(*available, *free) : 0;
        stats.unitBytes = 1024;
        info.statistics = stats;
    }
    return info;
}

std::optional<MemoryPressureLevel> LinuxSystemResourceProbe::parsePressureStall(const QByteArray& text)
{
    constexpr double stalledPercent = 10.0;
    const auto some = stallAverage(text, "some ");
    if (!some)
        return std::nullopt;
    // Kernels before 5.13 had no "full" line for memory on some configurations.
    const auto full = stallAverage(text, "full ");
    // The worse case is tested first. With some at 12.5 and full at 3.0 the result is a warning;
    // with full at 10.0 it is critical. Without a "some" figure there is no level at all, even if
    // "full" is present.
    if (full && *full >= stalledPercent)
        return MemoryPressureLevel::critical;
    if (*some >= stalledPercent)
        return MemoryPressureLevel::warning;
    return MemoryPressureLevel::normal;
}

// Keeps the worst state among the trip points reached, so their order does not matter. At 85000
// with a passive point at 80000 and a critical one at 100000, only the passive one is reached and
// the result is serious.
ThermalState LinuxSystemResourceProbe::thermalStateOfZone(std::int64_t milliCelsius,
                                                         const std::vector<TripPoint>& trips)
{
    ThermalState state = ThermalState::nominal;
    for (const TripPoint& trip : trips) {
        // Trip points at or below zero are skipped, since otherwise almost any temperature would
        // count as having reached them.
        if (milliCelsius < trip.milliCelsius || trip.milliCelsius <= 0)
            continue;
        ThermalState reached = ThermalState::nominal;
        if (trip.type == "critical" || trip.type == "hot")
            reached = ThermalState::critical;
        else if (trip.type == "passive")
            reached = ThermalState::serious;
        else if (trip.type == "active")
            reached = ThermalState::fair;
        // A type not named above leaves `reached` at nominal and so has no effect.
        if (severity(reached) > severity(state))
            state = reached;
    }
    return state;
}

// Returns the worst state over all zones with a readable temperature, and no value when there is
// none. A readable zone without trip points counts as nominal.
std::optional<ThermalState> LinuxSystemResourceProbe::readThermalState() const
{
    const QDir root(m_options.sysRoot + QStringLiteral("/class/thermal"));
    const QStringList zones = root.entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    std::optional<ThermalState> worst;
    for (const QString& zone : zones) {
        const QString zonePath = root.filePath(zone);
        const auto temperatureText = readKernelTextFile(zonePath + QStringLiteral("/temp"));
        bool ok = false;
        const qlonglong temperature = temperatureText ? temperatureText->trimmed().toLongLong(&ok) : 0;
        if (!ok)
            continue; // a zone whose sensor cannot be read says nothing
        std::vector<TripPoint> trips;
        // Trip points are numbered from zero, and the first index lacking a type or temperature
        // file ends the list. A temperature that does not parse drops only that point.
        for (int index = 0;; ++index) {
            const QString prefix = zonePath + QStringLiteral("/trip_point_%1_").arg(index);
            const auto type = readKernelTextFile(prefix + QStringLiteral("type"));
            const auto tripTemperature = readKernelTextFile(prefix + QStringLiteral("temp"));
            if (!type || !tripTemperature)
                break;
            bool tripOk = false;
            const qlonglong value = tripTemperature->trimmed().toLongLong(&tripOk);
            if (tripOk)
                trips.push_back({type->trimmed(), value});
        }
        const ThermalState state = thermalStateOfZone(temperature, trips);
        if (!worst || severity(state) > severity(*worst))
            worst = state;
    }
    return worst;
}

std::optional<MemoryPressureLevel> LinuxSystemResourceProbe::readMemoryPressure() const
{
    const auto text = readKernelTextFile(m_options.procRoot + QStringLiteral("/pressure/memory"));
    return text ? parsePressureStall(*text) : std::nullopt;
}

std::optional<bool> LinuxSystemResourceProbe::readLowPowerMode() const
{
    // The bus needs the application object; without it (or without a system bus,
    // or without the daemon) the figure is absent and low-power mode counts as off.
    if (!m_options.queryPowerProfiles || QCoreApplication::instance() == nullptr)
        return std::nullopt;
    // A bus round trip may wait for a slow daemon; the main thread never does.
    // The first sample the pressure monitor takes off the main thread fills it in.
    if (isMainThread())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return std::nullopt;
    for (const PowerProfilesService& candidate : powerProfilesServices) {
        const QString service = QString::fromLatin1(candidate.service);
        QDBusMessage call = QDBusMessage::createMethodCall(service, QString::fromLatin1(candidate.path),
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
        call << service << QStringLiteral("ActiveProfile");
        // The timeout applies to each name, so with the default of 250 ms two unanswered calls can
        // take about half a second. An error reply, as when nobody owns the name, moves on to the
        // next one.
        const QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(m_options.powerProfilesTimeout.count()));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            continue;
        // The Properties `Get` call wraps its result in a D-Bus variant, which is unwrapped before
        // the type is checked. The first string received decides: "power-saver" gives true and any
        // other profile false.
        const QVariant value = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
        if (value.typeId() == QMetaType::QString)
            return value.toString() == QStringLiteral("power-saver");
    }
    return std::nullopt;
}

// Reads each source independently, so one that fails leaves only its own figures absent.
SystemResourceReadings LinuxSystemResourceProbe::read() const
{
    SystemResourceReadings readings;
    if (const auto meminfo = readKernelTextFile(m_options.procRoot + QStringLiteral("/meminfo"))) {
        const MemInfo info = parseMemInfo(*meminfo);
        readings.physicalMemoryBytes = info.totalBytes;
        readings.memoryStatistics = info.statistics;
    }
    // Covers both an unreadable meminfo and a rejected total. A zero from the fallback is taken as
    // unknown, not as a size.
    if (!readings.physicalMemoryBytes) {
        if (const quint64 bytes = physicalMemoryBytes())
            readings.physicalMemoryBytes = bytes;
    }
    if (const auto statm = readKernelTextFile(m_options.procRoot + QStringLiteral("/self/statm"))) {
        const QList<QByteArray> fields = statm->simplified().split(' ');
        if (fields.size() >= 2) {
            // The second statm field is the resident size in pages: 5120 pages of 4096 bytes make
            // 20971520 bytes. The bound is checked first so that the multiplication cannot
            // overflow.
            if (const auto pages = parseUnsigned(fields.at(1)); pages && *pages <= resources::maximumBytes / pageSize())
                readings.processResidentBytes = *pages * pageSize();
        }
    }
    readings.processHighWaterBytes = processHighWater();
    readings.thermalState = readThermalState();
    readings.memoryPressure = readMemoryPressure();
    readings.lowPowerMode = readLowPowerMode();
    return readings;
}

} // namespace qm
