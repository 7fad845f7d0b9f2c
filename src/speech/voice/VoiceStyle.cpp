// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/VoiceStyle.h"

#include "base/JsonFields.h"
#include "speech/voice/internal/VoicePackFile.h"


#include <stdexcept>
#include <vector>

namespace qm {
namespace {

struct StyleShape {
    std::int64_t rows = 0;
    std::int64_t columns = 0;
    std::int64_t size() const { return rows * columns; }
};

QJsonObject readStyleFile(const QString& path)
{
    return json::parseObject(readVoicePackFile(path));
}

QJsonObject component(const QJsonObject& style, const QString& key)
{
    const QJsonObject part = json::requireObject(style, key);
    json::requireString(part, QStringLiteral("type"));
    json::requireArray(part, QStringLiteral("data"));
    return part;
}

// How many values `data` (arrays of arrays of numbers) holds.
std::int64_t numberCount(const QJsonArray& data)
{
    std::int64_t count = 0;
    for (const QJsonValue& matrix : data) {
        for (const QJsonValue& row : matrix.toArray())
            count += row.toArray().size();
    }
    return count;
}

// The shape the first file declares. Its own "data" must fill it: the file
// sets the size of the tensors every voice is copied into, so a shape larger
// than the numbers behind it would make a small file allocate without bound.
StyleShape innerShape(const QJsonObject& part)
{
    const QJsonArray dims = json::requireArray(part, QStringLiteral("dims"));
    if (dims.size() < 3)
        throw json::JsonError("a voice style's \"dims\" holds fewer than three entries");
    const std::optional<qint64> rows = json::toInt64(dims[1]);
    const std::optional<qint64> columns = json::toInt64(dims[2]);
    if (!rows || !columns || *rows < 0 || *columns < 0)
        throw json::JsonError("a voice style's \"dims\" are not sizes");
    const std::int64_t available = numberCount(part.value(QStringLiteral("data")).toArray());
    if (*rows != 0 && *columns > available / *rows)
        throw json::JsonError("a voice style's \"dims\" ask for more numbers than its \"data\" holds");
    return {*rows, *columns};
}

// Copies the numbers of `data` (arrays of arrays of numbers), outer first,
// into `slot`, stopping when the slot is full.
void copyNumbers(const QJsonArray& data, float* slot, std::int64_t slotSize)
{
    std::int64_t written = 0;
    for (const QJsonValue& matrix : data) {
        for (const QJsonValue& row : matrix.toArray()) {
            for (const QJsonValue& number : row.toArray()) {
                if (!number.isDouble())
                    throw json::JsonError("a voice style's \"data\" holds something other than numbers");
                if (written == slotSize)
                    return;
                slot[written++] = static_cast<float>(number.toDouble());
            }
        }
    }
}

OnnxInput styleTensor(const char* name, const std::vector<QJsonObject>& styles, const QString& key, StyleShape shape)
{
    const auto count = static_cast<std::int64_t>(styles.size());
    std::vector<float> values(static_cast<std::size_t>(count * shape.size()), 0.0F);
    for (std::int64_t i = 0; i < count; ++i) {
        const QJsonObject part = component(styles[i], key);
        copyNumbers(part.value(QStringLiteral("data")).toArray(), values.data() + i * shape.size(), shape.size());
    }
    return OnnxInput::floats(name, {count, shape.rows, shape.columns}, values);
}

} // namespace

VoiceStyle loadVoiceStyle(const QStringList& paths)
{
    if (paths.isEmpty())
        throw std::invalid_argument("no voice style file given");
    std::vector<QJsonObject> styles;
    for (const QString& path : paths)
        styles.push_back(readStyleFile(path));
    const StyleShape ttlShape = innerShape(component(styles.front(), QStringLiteral("style_ttl")));
    const StyleShape dpShape = innerShape(component(styles.front(), QStringLiteral("style_dp")));
    return {styleTensor("style_ttl", styles, QStringLiteral("style_ttl"), ttlShape),
            styleTensor("style_dp", styles, QStringLiteral("style_dp"), dpShape)};
}

} // namespace qm
