// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/EmbeddingCacheFile.h"

#include <QFile>
#include <QFileInfo>

#include <plist/plist.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace qm {
namespace {

// Converts the embedding cache to and from a binary property list, a dictionary with "version",
// "vectors" and "insertionOrder". Reading limits the file size, scans the raw bytes for strings
// with a NUL, and only then lets libplist build a tree, whose node types are checked before values
// are taken. One wrong type in these entries refuses the whole file, so a partly decoded cache is
// not returned. Whether the version is supported and the vectors are usable is left to
// EmbeddingCache::install.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

std::optional<std::vector<double>> decodeVector(plist_t node)
{
    if (plist_get_node_type(node) != PLIST_ARRAY)
        return std::nullopt;
    std::vector<double> values;
    const uint32_t count = plist_array_get_size(node);
    values.reserve(count);
    for (uint32_t index = 0; index < count; ++index) {
        plist_t item = plist_array_get_item(node, index);
        double value = 0;
        if (plist_get_node_type(item) == PLIST_REAL) {
            plist_get_real_val(item, &value);
        } else if (plist_get_node_type(item) == PLIST_UINT) {
            uint64_t whole = 0;
            plist_get_uint_val(item, &whole);
            // Going through the signed type restores negative integers: -1 arrives as 2^64 - 1 and
            // becomes -1.0 again.
            value = static_cast<double>(static_cast<std::int64_t>(whole));
        } else {
            return std::nullopt;
        }
        values.push_back(value);
    }
    return values;
}

QString stringValue(plist_t node)
{
    char* text = nullptr;
    plist_get_string_val(node, &text);
    // fromUtf8 copies the text, so the buffer libplist allocated can be freed right after.
    const QString result = QString::fromUtf8(text);
    std::free(text);
    return result;
}

bool decodeVectors(plist_t node, QHash<QString, std::vector<double>>& vectors)
{
    if (plist_get_node_type(node) != PLIST_DICT)
        return false;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    bool ok = true;
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &key, &value);
        // A null key marks the end of the dictionary. Otherwise the key is a fresh allocation to
        // be freed here, while the value still belongs to the tree.
        if (!key)
            break;
        const QString name = QString::fromUtf8(key);
        std::free(key);
        auto vector = decodeVector(value);
        if (!vector) {
            ok = false;
            // Leaves the loop instead of returning, so that the iterator is freed below.
            break;
        }
        vectors.insert(name, std::move(*vector));
    }
    std::free(iterator);
    return ok;
}

bool decodeOrder(plist_t node, QStringList& order)
{
    if (plist_get_node_type(node) != PLIST_ARRAY)
        return false;
    const uint32_t count = plist_array_get_size(node);
    for (uint32_t index = 0; index < count; ++index) {
        plist_t item = plist_array_get_item(node, index);
        if (plist_get_node_type(item) != PLIST_STRING)
            return false;
        order.append(stringValue(item));
    }
    return true;
}

// A big-endian unsigned number of `width` bytes at `at`; none past `end`.
std::optional<uint64_t> bigEndian(const uchar* bytes, size_t at, size_t width, size_t end)
{
    // The order of the tests matters: once at is known not to pass end, end - at cannot wrap,
    // whereas at + width could.
    if (width == 0 || width > 8 || at > end || width > end - at)
        return std::nullopt;
    uint64_t value = 0;
    // The bytes 0x01 0x2C give 1, then 1 * 256 + 44 = 300.
    for (size_t index = 0; index < width; ++index)
        value = (value << 8) | bytes[at + index];
    return value;
}

// The bytes a string object of a binary property list takes, and where they
// start: the count is in the marker's low four bits, or in the integer object
// that follows when those are all set.
std::optional<std::pair<size_t, uint64_t>> stringExtent(const uchar* bytes, size_t at, size_t end, size_t unit)
{
    // For the bytes 0x5F 0x10 0x14 the low four bits are all set, the integer marker 0x10
    // announces one byte, and that byte gives a count of 20; the text starts three bytes after at.
    uint64_t count = bytes[at] & 0x0F;
    size_t start = at + 1;
    if (count == 0x0F) {
        if (start >= end || (bytes[start] & 0xF0) != 0x10)
            return std::nullopt;
        // The low four bits are a power of two: 0 means one byte, 3 means eight. Larger ones give
        // widths above 8, which bigEndian refuses.
        const size_t width = size_t(1) << (bytes[start] & 0x0F);
        const auto value = bigEndian(bytes, start + 1, width, end);
        if (!value)
            return std::nullopt;
        count = *value;
        start += 1 + width;
    }
    // Dividing the room left by the unit, rather than multiplying the count, keeps a huge count
    // from overflowing.
    if (start > end || count > (end - start) / unit)
        return std::nullopt;
    return std::pair{start, count * unit};
}

// Whether a string object (ASCII or UTF-16) holds a NUL character.
bool stringHoldsNul(const uchar* bytes, size_t at, size_t end)
{
    const uchar kind = bytes[at] >> 4;
    if (kind != 0x5 && kind != 0x6)
        return false;
    // The count of a UTF-16 string is in two-byte units, not bytes.
    const size_t unit = kind == 0x5 ? 1 : 2;
    const auto extent = stringExtent(bytes, at, end, unit);
    if (!extent)
        return false; // the reader refuses the object itself
    for (size_t index = extent->first; index < extent->first + extent->second; index += unit) {
        // Both bytes of a UTF-16 unit must be zero: "A" is 0x00 0x41 and does not count.
        if (bytes[index] == 0 && (unit == 1 || bytes[index + 1] == 0))
            return true;
    }
    return false;
}

// Whether any string of a binary property list holds a NUL character. The
// property list library reads such a string, but taking its text (a key of
// the vectors, an entry of the order) then fails an assertion inside the
// library and ends the process, so a damaged cache file is refused first.
// A list whose tables are out of bounds is left to the library, which
// refuses it.
bool holdsStringWithNul(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const size_t size = size_t(data.size());
    constexpr size_t trailerSize = 32;
    // Eight bytes of header and the trailer are the least a binary list needs.
    if (size < 8 + trailerSize)
        return false;
    const size_t end = size - trailerSize;
    // The trailer holds the width of an offset at byte 6, the number of objects at byte 8 and the
    // start of the offset table at byte 24.
    const size_t offsetWidth = bytes[end + 6];
    const auto objectCount = bigEndian(bytes, end + 8, 8, size);
    const auto tableStart = bigEndian(bytes, end + 24, 8, size);
    if (offsetWidth == 0 || offsetWidth > 8 || !objectCount || !tableStart || *tableStart > end
        || *objectCount > (end - *tableStart) / offsetWidth)
        return false;
    // Walks the offset table instead of the tree, so strings are checked whether or not a
    // container refers to them, and containers that refer to each other cannot cause an endless
    // loop.
    for (uint64_t index = 0; index < *objectCount; ++index) {
        const auto offset = bigEndian(bytes, size_t(*tableStart + index * offsetWidth), offsetWidth, end);
        if (offset && *offset < end && stringHoldsNul(bytes, size_t(*offset), end))
            return true;
    }
    return false;
}

} // namespace

std::optional<EmbeddingCacheFile> EmbeddingCacheFile::read(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() < 0 || info.size() > maximumFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asked again on the open file, since it may have changed after the first check.
    const qint64 size = file.size();
    if (size > maximumFileBytes)
        return std::nullopt;
    if (uchar* mapped = file.map(0, size)) {
        // fromRawData does not copy, so decoding must be finished before unmap; the result holds
        // its own copies.
        const auto decoded = decode(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size));
        file.unmap(mapped);
        return decoded;
    }
    // Taken when the file cannot be mapped, as with an empty one, which decode refuses.
    return decode(file.readAll());
}

std::optional<EmbeddingCacheFile> EmbeddingCacheFile::decode(const QByteArray& data)
{
    if (data.isEmpty() || holdsStringWithNul(data))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_bin(data.constData(), static_cast<uint32_t>(data.size()), &root);
    // Owns the tree from here, so each return below frees it. The nodes fetched from it are
    // borrowed and must not be freed on their own.
    const PlistPointer owner(root);
    if (!root || plist_get_node_type(root) != PLIST_DICT)
        return std::nullopt;
    plist_t version = plist_dict_get_item(root, "version");
    plist_t vectors = plist_dict_get_item(root, "vectors");
    plist_t order = plist_dict_get_item(root, "insertionOrder");
    if (!version || !vectors || !order || plist_get_node_type(version) != PLIST_UINT)
        return std::nullopt;
    EmbeddingCacheFile file;
    uint64_t versionValue = 0;
    plist_get_uint_val(version, &versionValue);
    file.version = static_cast<std::int64_t>(versionValue);
    if (!decodeVectors(vectors, file.vectors) || !decodeOrder(order, file.insertionOrder))
        return std::nullopt;
    return file;
}

QByteArray EmbeddingCacheFile::encode() const
{
    const PlistPointer root(plist_new_dict());
    plist_dict_set_item(root.get(), "version", plist_new_uint(static_cast<uint64_t>(version)));
    plist_t vectorsNode = plist_new_dict();
    for (auto it = vectors.cbegin(); it != vectors.cend(); ++it) {
        plist_t values = plist_new_array();
        for (const double value : it.value())
            plist_array_append_item(values, plist_new_real(value));
        // The dictionary takes over the array, as the root later takes over its entries; freeing
        // the root frees them all.
        plist_dict_set_item(vectorsNode, it.key().toUtf8().constData(), values);
    }
    plist_dict_set_item(root.get(), "vectors", vectorsNode);
    plist_t orderNode = plist_new_array();
    for (const QString& key : insertionOrder)
        plist_array_append_item(orderNode, plist_new_string(key.toUtf8().constData()));
    plist_dict_set_item(root.get(), "insertionOrder", orderNode);

    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    // An empty result tells EmbeddingCache::write that encoding failed, and it then leaves the
    // existing file alone.
    if (!bytes)
        return {};
    // Copies the bytes before the library's buffer is released.
    const QByteArray data(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
    return data;
}

} // namespace qm
