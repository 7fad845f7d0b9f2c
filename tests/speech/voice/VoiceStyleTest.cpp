// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/VoiceStyle.h"
#include "speech/voice/internal/VoicePackFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace qm {
namespace {

std::vector<float> floatsOf(const OnnxInput& tensor)
{
    // The tensor holds raw bytes, so the count is divided by sizeof(float): 48 bytes give 12
    // values. Copying with memcpy avoids reading floats through a byte pointer.
    std::vector<float> values(static_cast<std::size_t>(tensor.bytes.size()) / sizeof(float));
    std::memcpy(values.data(), tensor.bytes.constData(), tensor.bytes.size());
    return values;
}

class VoiceStyleTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& text)
    {
        // A repeated name overwrites the earlier file, which the loop over bad files relies on.
        // The file is closed before the path is returned.
        const QString path = m_folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }

    QTemporaryDir m_folder;
};

TEST_F(VoiceStyleTest, TheFirstFileSetsTheShapeAndShortFilesLeaveZeros)
{
    // This file comes first in the list, so its dims fix the room for each voice: 2 by 3 for
    // style_ttl and 1 by 2 for style_dp.
    const QString full = write(QStringLiteral("a.json"), R"({
        "style_ttl": {"data": [[[1, 2, 3], [4, 5, 6]]], "dims": [1, 2, 3], "type": "float32"},
        "style_dp": {"data": [[[7, 8]]], "dims": [1, 1, 2], "type": "float32"}})");
    const QString shorter = write(QStringLiteral("b.json"), R"({
        "style_ttl": {"data": [[[9]]], "dims": [1, 1, 1], "type": "float32"},
        "style_dp": {"data": [[[10, 11, 12]]], "dims": [1, 1, 3], "type": "float32"}})");
    // The leading dimension becomes the number of files, 2. The second file's part of style_ttl
    // starts at index 6, where its single 9 goes, and the other five places stay 0.
    const VoiceStyle style = loadVoiceStyle({full, shorter});
    EXPECT_EQ(style.ttl.name, "style_ttl");
    EXPECT_EQ(style.ttl.shape, (std::vector<std::int64_t>{2, 2, 3}));
    EXPECT_EQ(floatsOf(style.ttl), (std::vector<float>{1, 2, 3, 4, 5, 6, 9, 0, 0, 0, 0, 0}));
    EXPECT_EQ(style.dp.shape, (std::vector<std::int64_t>{2, 1, 2}));
    // The second file has three values but the first made room for two, so 12 is dropped.
    EXPECT_EQ(floatsOf(style.dp), (std::vector<float>{7, 8, 10, 11}));
}

TEST_F(VoiceStyleTest, RefusesFilesThatAreNotVoiceStyles)
{
    // The first four rows are a missing style_dp, dims with two entries instead of three, a
    // missing type, and a string among the numbers. In the last row 4611686018427387904 is 2^62,
    // so times 4 it is 2^64, which wraps to 0 in 64 bits and would then seem to match the empty
    // data.
    const QByteArray cases[] = {
        R"({"style_ttl": {"data": [[[1]]], "dims": [1, 1, 1], "type": "f"}})",
        R"({"style_ttl": {"data": [[[1]]], "dims": [1, 1], "type": "f"}, "style_dp": {"data": [], "dims": [1, 1, 1], "type": "f"}})",
        R"({"style_ttl": {"data": [[[1]]], "dims": [1, 1, 1]}, "style_dp": {"data": [], "dims": [1, 1, 1], "type": "f"}})",
        R"({"style_ttl": {"data": [[["x"]]], "dims": [1, 1, 1], "type": "f"}, "style_dp": {"data": [], "dims": [1, 1, 1], "type": "f"}})",
        // The first file's dims ask for more numbers than it holds: one short,
        // tens of gigabytes, and a product past the 64-bit range.
        R"({"style_ttl": {"data": [[[1, 2, 3], [4, 5]]], "dims": [1, 2, 3], "type": "f"}, "style_dp": {"data": [[[1]]], "dims": [1, 1, 1], "type": "f"}})",
        R"({"style_ttl": {"data": [], "dims": [1, 100000, 100000], "type": "f"}, "style_dp": {"data": [[[1]]], "dims": [1, 1, 1], "type": "f"}})",
        R"({"style_ttl": {"data": [[[1]]], "dims": [1, 1, 1], "type": "f"}, "style_dp": {"data": [], "dims": [1, 4611686018427387904, 4], "type": "f"}})",
    };
    for (const QByteArray& text : cases)
        EXPECT_ANY_THROW(loadVoiceStyle({write(QStringLiteral("bad.json"), text)})) << text.constData();
    EXPECT_ANY_THROW(loadVoiceStyle({m_folder.filePath(QStringLiteral("missing.json"))}));
}

TEST_F(VoiceStyleTest, AFileLargerThanTheLimitIsRefusedUnread)
{
    // A small valid style. Spaces after the closing brace are legal JSON, so padding changes the
    // size and nothing else.
    const QByteArray style = R"({
        "style_ttl": {"data": [[[1]]], "dims": [1, 1, 1], "type": "float32"},
        "style_dp": {"data": [[[2]]], "dims": [1, 1, 1], "type": "float32"}})";
    // The padding brings the total to exactly one byte over the limit. Chopping one space below
    // gives a file of exactly the limit, which must still load.
    const QByteArray padded = style + QByteArray(qsizetype(maximumVoicePackFileBytes) - style.size() + 1, ' ');
    EXPECT_ANY_THROW(loadVoiceStyle({write(QStringLiteral("padded.json"), padded)}));
    EXPECT_NO_THROW(loadVoiceStyle({write(QStringLiteral("full.json"), padded.chopped(1))}));
}

} // namespace
} // namespace qm
