// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Json.h"
#include "speech/diarization/DiarizationError.h"
#include "speech/diarization/PLDAParameters.h"
#include "support/FileReaderTest.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>

namespace qm {
namespace {

// Checks the reader that takes a list of numbers from base64 text inside a JSON file. The helpers
// build such files: one packs floats as little-endian bytes whatever the machine's own order, the
// other wraps those bytes in the JSON around "psi". The tests cover good files, wrong structure,
// non-finite values and files that cannot be parsed or found.
QByteArray floatBytes(std::initializer_list<float> values)
{
    QByteArray bytes;
    for (const float value : values) {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
    }
    return bytes;
}

// The extra text goes in front of "psi" unchanged, so it must bring its own trailing comma to keep
// the JSON valid.
QByteArray psiFile(const QByteArray& decoded, const QByteArray& extra = {})
{
    return "{\"tensors\": {" + extra + "\"psi\": {\"dtype\": \"float32\", \"data_base64\": \"" + decoded.toBase64() +
           "\"}}}";
}

class PLDAParametersTest : public test::FileReaderTest<DiarizationError> {
protected:
    PLDAParametersTest()
        : FileReaderTest(u"plda-parameters.json"_qs, [](const QString& path) { loadPLDAParameters(path); })
    {
    }
};

TEST_F(PLDAParametersTest, ReadsLittleEndianFloatsInOrderIgnoringOtherTensors)
{
    // "rho" comes first, so a reader that took the first tensor it met would fail.
    const QByteArray text = psiFile(floatBytes({1.5f, -0.25f, 3e-8f}), "\"rho\": {\"data_base64\": \"AAAA\"}, ");
    const auto values = loadPLDAParameters(write(text));
    // 3e-8 has no exact float form, so the expected value is the float widened to double, not the
    // double literal.
    EXPECT_EQ(values, (std::vector<double>{1.5, -0.25, double(3e-8f)}));
}

TEST_F(PLDAParametersTest, LineBreaksInsideTheBase64AreSkipped)
{
    // Eight bytes encode to 12 characters, and the cut after 5 falls inside a group of four. The
    // doubled backslash puts a JSON escape in the file, which becomes a line break only once
    // parsed; a raw one would not be valid in a JSON string.
    const QByteArray encoded = floatBytes({2.0f, 4.0f}).toBase64();
    const QByteArray text = "{\"tensors\": {\"psi\": {\"data_base64\": \"" + encoded.left(5) + "\\n" +
                            encoded.mid(5) + "\"}}}";
    EXPECT_EQ(loadPLDAParameters(write(text)), (std::vector<double>{2.0, 4.0}));
}

TEST_F(PLDAParametersTest, MalformedFilesGiveTheirCodes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Code 1 stands for a wrong structure or byte count, such as 6 bytes, which are one and a half
    // floats. Code 2 stands for values that decode but are not finite, including one between two
    // good numbers.
    const struct {
        QByteArray text;
        int code;
    } cases[] = {
        {psiFile({}), 1},                                       // 0 decoded bytes
        {psiFile(QByteArray(6, '\1')), 1},                      // not a multiple of 4
        {"{\"tensors\": {\"rho\": {}}}", 1},                    // no psi
        {"{\"tensors\": {\"psi\": {\"data_base64\": 12}}}", 1}, // not a string
        {"{\"tensors\": []}", 1},
        {"[1, 2]", 1},
        {psiFile(floatBytes({1.0f, nan, 2.0f})), 2},
        {psiFile(floatBytes({infinity})), 2},
    };
    EXPECT_STREQ(DiarizationError::domain, "Quillmarsh.Diarization");
    for (const auto& item : cases) {
        EXPECT_EQ(errorCode(item.text), item.code) << item.text.toStdString();
    }
    EXPECT_EQ(DiarizationError::invalidPLDAFile().message(), u"Invalid PLDA parameter file."_qs);
    EXPECT_EQ(DiarizationError::nonFinitePLDAValues().message(), u"PLDA parameters contain non-finite values."_qs);
}

TEST_F(PLDAParametersTest, AFileThatIsNotJsonOrIsMissingPassesTheReadErrorOn)
{
    // Text that does not parse keeps its own error type, unlike the parsed "[1, 2]" above, which
    // gives code 1.
    EXPECT_THROW(loadPLDAParameters(write("{ not json")), json::JsonError);
    EXPECT_THROW(loadPLDAParameters(folder.filePath(u"absent.json"_qs)), std::runtime_error);
}

} // namespace
} // namespace qm
