// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveAdmissionFailure.h"

#include "base/EnumRawValues.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

#include <QJsonValue>

#include <array>
#include <limits>
#include <stdexcept>

namespace qm {

namespace {

using Kind = AdaptiveAdmissionFailure::Kind;
using Architecture = MacHardwareSnapshot::Architecture;

// The names stand in the order of the Kind cases, and a new case needs its name at the same
// position. toJson writes them as keys and fromJson looks them up, so changing a string makes JSON
// written earlier unreadable.
constexpr std::array<const char*, 7> kindNames{"engineUnavailable",           "unsupportedArchitecture",
                                               "insufficientRAM",             "metalUnavailable",
                                               "insufficientMetalWorkingSet", "insufficientDisk",
                                               "insufficientProcessors"};

// 2^30 bytes. The user texts say "GB" but count in this unit.
constexpr qint64 gib = 1'073'741'824;

// Whole gibibytes, rounded toward zero, as the texts show them.
QString wholeGiB(qint64 bytes)
{
    // Integer division drops the remainder: 17,179,869,184 bytes show as 16, and one byte less
    // shows as 15.
    return QString::number(bytes / gib);
}

Architecture architectureFrom(const QJsonValue& value)
{
    // An unlisted name is an error and is not mapped to Architecture::unknown, so damaged data
    // does not pass for a real finding.
    const auto architecture = architectureFromRaw(value.toString());
    if (!architecture)
        throw std::runtime_error("Unknown architecture in an admission failure.");
    return *architecture;
}

// Byte counts are written as doubles; a saturated count comes back as 2^63,
// which does not fit a signed 64-bit integer and is read as the largest one.
qint64 bytesFrom(const QJsonValue& value)
{
    // The default of -1 makes a missing or non-numeric value fail the same test as a negative
    // count. Zero is accepted.
    const double bytes = value.toDouble(-1);
    if (!value.isDouble() || bytes < 0)
        throw std::runtime_error("Missing byte count in an admission failure.");
    // The limit is 2^63. This test has to come before the cast, since converting a double outside
    // the range of qint64 is undefined behaviour.
    if (bytes >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    return qint64(bytes);
}

int countFrom(const QJsonValue& value)
{
    // toInt returns the default for a missing value, a non-number and a number with a fraction, so
    // 2.5 is refused just like an absent key. Zero is accepted.
    const int count = value.toInt(-1);
    if (count < 0)
        throw std::runtime_error("Missing processor count in an admission failure.");
    return count;
}

} // namespace

AdaptiveAdmissionFailure AdaptiveAdmissionFailure::engineUnavailable(const QString& reason)
{
    // Each factory starts from a default object and sets only the fields of its kind. Because the
    // defaulted operator== compares every field, a stray value in an unused one would make two
    // equal failures differ.
    AdaptiveAdmissionFailure failure;
    failure.kind = Kind::engineUnavailable;
    failure.reason = reason;
    return failure;
}

AdaptiveAdmissionFailure AdaptiveAdmissionFailure::unsupportedArchitecture(Architecture actual)
{
    AdaptiveAdmissionFailure failure;
    failure.kind = Kind::unsupportedArchitecture;
    // requiredArchitecture keeps its default, arm64; fromJson overwrites it with the stored one.
    failure.actualArchitecture = actual;
    return failure;
}

AdaptiveAdmissionFailure AdaptiveAdmissionFailure::insufficientRAM(quint64 required, quint64 available)
{
    AdaptiveAdmissionFailure failure;
    failure.kind = Kind::insufficientRAM;
    // The cast relies on memory figures staying below 2^63; a larger value would turn negative.
    failure.requiredBytes = qint64(required);
    failure.availableBytes = qint64(available);
    return failure;
}

AdaptiveAdmissionFailure AdaptiveAdmissionFailure::metalUnavailable()
{
    AdaptiveAdmissionFailure failure;
    failure.kind = Kind::metalUnavailable;
    return failure;
}

AdaptiveAdmissionFailure AdaptiveAdmissionFailure::insufficientMetalWorkingSet(quint64 required,
                                                                               std::optional<quint64> available)
{
    AdaptiveAdmissionFailure failure;
    failure.kind = Kind::insufficientMetalWorkingSet;
    failure.requiredBytes = qint64(required);
    // An unknown working set stays absent and is not turned into 0, so toJson can leave the key
    // out and a reader can tell "unknown" from "none".
    if (available)
        failure.availableBytes = qint64(*available);
    return failure;
}

AdaptiveAdmissionFailure AdaptiveAdmissionFailure::insufficientDisk(qint64 required, qint64 available)
{
    AdaptiveAdmissionFailure failure;
    failure.kind = Kind::insufficientDisk;
    failure.requiredBytes = required;
    failure.availableBytes = available;
    return failure;
}

AdaptiveAdmissionFailure AdaptiveAdmissionFailure::insufficientProcessors(int required, int available)
{
    AdaptiveAdmissionFailure failure;
    failure.kind = Kind::insufficientProcessors;
    failure.requiredProcessorCount = required;
    failure.availableProcessorCount = available;
    return failure;
}

QJsonObject AdaptiveAdmissionFailure::toJson() const
{
    QJsonObject payload;
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a kind is added.
    switch (kind) {
    case Kind::engineUnavailable:
        payload.insert(u"reason"_qs, reason);
        break;
    case Kind::unsupportedArchitecture:
        payload.insert(u"required"_qs, rawValue(requiredArchitecture));
        payload.insert(u"actual"_qs, rawValue(actualArchitecture));
        break;
    // Nothing to store, but the kind still gets an empty payload: {"metalUnavailable": {}}.
    case Kind::metalUnavailable:
        break;
    case Kind::insufficientRAM:
    case Kind::insufficientMetalWorkingSet:
    case Kind::insufficientDisk:
        // JSON numbers are doubles here, exact for whole numbers up to 2^53. The largest qint64
        // rounds up to 2^63, which bytesFrom turns back into the largest qint64.
        payload.insert(u"required"_qs, double(requiredBytes));
        if (availableBytes)
            payload.insert(u"available"_qs, double(*availableBytes));
        break;
    case Kind::insufficientProcessors:
        payload.insert(u"required"_qs, requiredProcessorCount);
        payload.insert(u"available"_qs, availableProcessorCount);
        break;
    }
    // The kind is the single outer key, for example {"insufficientProcessors": {"required": 8,
    // "available": 4}}.
    return {{enumRawValue(kind, kindNames), payload}};
}

AdaptiveAdmissionFailure AdaptiveAdmissionFailure::fromJson(const QJsonObject& object)
{
    // Must come first: begin() below may only be read when the object holds an entry, and with
    // several keys the kind would be ambiguous.
    if (object.size() != 1)
        throw std::runtime_error("Invalid number of keys found, expected one.");
    const auto kind = enumFromRawValue<Kind>(object.begin().key(), kindNames);
    if (!kind)
        throw std::runtime_error("Unknown admission failure.");
    // toObject gives an empty object when the value is not one. Kinds with byte or processor
    // counts then throw in their readers, while metalUnavailable needs nothing from it.
    const QJsonObject payload = object.begin().value().toObject();
    switch (*kind) {
    case Kind::engineUnavailable:
        return engineUnavailable(payload.value(u"reason").toString());
    case Kind::unsupportedArchitecture: {
        // The factory takes only the actual architecture, so the required one is put in
        // afterwards.
        AdaptiveAdmissionFailure failure = unsupportedArchitecture(architectureFrom(payload.value(u"actual")));
        failure.requiredArchitecture = architectureFrom(payload.value(u"required"));
        return failure;
    }
    case Kind::metalUnavailable:
        return metalUnavailable();
    case Kind::insufficientRAM:
        // Here "available" is mandatory: bytesFrom throws when it is missing, unlike for the Metal
        // working set below.
        return insufficientRAM(quint64(bytesFrom(payload.value(u"required"))),
                               quint64(bytesFrom(payload.value(u"available"))));
    case Kind::insufficientMetalWorkingSet: {
        std::optional<quint64> available;
        // Asks for the key itself, so only a missing one means an unknown working set. A key that
        // is present but null or negative still throws in bytesFrom.
        if (payload.contains(u"available"))
            available = quint64(bytesFrom(payload.value(u"available")));
        return insufficientMetalWorkingSet(quint64(bytesFrom(payload.value(u"required"))), available);
    }
    case Kind::insufficientDisk:
        return insufficientDisk(bytesFrom(payload.value(u"required")), bytesFrom(payload.value(u"available")));
    case Kind::insufficientProcessors:
        return insufficientProcessors(countFrom(payload.value(u"required")), countFrom(payload.value(u"available")));
    }
    // The switch returns for every named kind; this ends the function for a value outside them.
    throw std::runtime_error("Unknown admission failure.");
}

QString AdaptiveAdmissionFailure::admissionCode(const std::optional<AdaptiveAdmissionFailure>& failure)
{
    // No failure gives the same code as the fallback after the switch, so callers get a non-empty
    // code in either case.
    if (!failure)
        return QStringLiteral("model.unsupported");
    switch (failure->kind) {
    case Kind::engineUnavailable: return QStringLiteral("engine.unavailable");
    case Kind::unsupportedArchitecture: return QStringLiteral("mac.unsupported");
    case Kind::insufficientRAM: return QStringLiteral("ram.low");
    case Kind::metalUnavailable: return QStringLiteral("metal.missing");
    case Kind::insufficientMetalWorkingSet: return QStringLiteral("metal.low");
    case Kind::insufficientDisk: return QStringLiteral("disk.low");
    case Kind::insufficientProcessors: return QStringLiteral("cpu.low");
    }
    return QStringLiteral("model.unsupported");
}

QString AdaptiveAdmissionFailure::message(const std::optional<AdaptiveAdmissionFailure>& failure)
{
    if (!failure)
        return localizedFromDefaults(QStringLiteral("The recommended model is not supported on this computer."));
    // The text is looked up with its %d placeholders still in place and filled in afterwards, so
    // one translation serves all numbers.
    const auto filled = [](const char* text, const QStringList& numbers) {
        return formatPlaceholders(localizedFromDefaults(text), numbers);
    };
    switch (failure->kind) {
    case Kind::engineUnavailable:
        // The reason is itself the English key of an interface string, so it is looked up only
        // now, when it is shown.
        return localizedFromDefaults(failure->reason);
    case Kind::unsupportedArchitecture:
        return localizedFromDefaults(
            QStringLiteral("Quillmarsh needs a computer with Apple Silicon (M1 or newer) for its full local AI feature set."));
    case Kind::insufficientRAM:
        return filled("This model needs %d GB memory; this computer has %d GB.",
                      {wholeGiB(failure->requiredBytes), wholeGiB(failure->availableBytes.value_or(0))});
    case Kind::metalUnavailable:
        return localizedFromDefaults(QStringLiteral("A compatible Metal GPU was not found."));
    case Kind::insufficientMetalWorkingSet:
        // This text names the available amount first and the required one second, the reverse of
        // its neighbours, so the arguments are swapped too. With 8 GiB usable and 12 needed it
        // reads "can safely use 8 GB; this model needs 12 GB". An unknown working set is shown as
        // 0.
        return filled("Metal can safely use %d GB; this model needs %d GB.",
                      {wholeGiB(failure->availableBytes.value_or(0)), wholeGiB(failure->requiredBytes)});
    case Kind::insufficientDisk:
        return filled("This profile needs %d GB free; %d GB is available.",
                      {wholeGiB(failure->requiredBytes), wholeGiB(failure->availableBytes.value_or(0))});
    case Kind::insufficientProcessors:
        // Processor counts go in as they are, without the division into gibibytes.
        return filled("This model needs %d processor cores; this computer has %d.",
                      {QString::number(failure->requiredProcessorCount),
                       QString::number(failure->availableProcessorCount)});
    }
    return localizedFromDefaults(QStringLiteral("The recommended model is not supported on this computer."));
}

} // namespace qm
