// SPDX-License-Identifier: GPL-3.0-or-later
// writeXlsx of a sheet of 10,000 rows × 10 columns (numbers and text as a
// filled spreadsheet has them, some text needing escapes: cells built,
// escaped, packed and written to disk) against one zlib deflate of the same
// sheet XML, in the same run. The
// target: at most twice the plain deflate. Both times and the ratio are
// printed; the exit status is 1 when the target is missed.
#include "BenchmarkRun.h"
#include "BenchmarkProcess.h"
#include "assistant/tools/office/OfficeDocumentWriters.h"

#include <QTemporaryDir>

#include <zlib.h>

#include <cstdio>

namespace {

qm::SpreadsheetCSV::Rows sheetRows()
{
    qm::SpreadsheetCSV::Rows rows;
    rows.reserve(10000);
    for (int row = 0; row < 10000; ++row) {
        QStringList fields;
        for (int column = 0; column < 10; ++column) {
            if (column % 2 == 0)
                fields.append(QString::number(row * 10 + column) + u",5"_qs);
            else if (column == 1 && row % 10 == 0)
                fields.append(u"Smith & Sons <%1>"_qs.arg(row));
            else
                fields.append(u"item %1 note %2"_qs.arg(row).arg(column));
        }
        rows.append(fields);
    }
    return rows;
}

} // namespace

int main()
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("sheet.xlsx"));
    const qm::SpreadsheetCSV::Rows rows = sheetRows();
    const QByteArray sheet = qm::OfficeDocumentWriters::xlsxSheetPart(rows);

    const double writeSeconds = qm::bench::bestSeconds([&] { qm::OfficeDocumentWriters::writeXlsx(rows, output); });
    QByteArray compressed(qsizetype(compressBound(uLong(sheet.size()))), '\0');
    const double deflateSeconds = qm::bench::bestSeconds([&] {
        z_stream stream{};
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(sheet.constData()));
        stream.avail_in = uInt(sheet.size());
        stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
        stream.avail_out = uInt(compressed.size());
        deflate(&stream, Z_FINISH);
        deflateEnd(&stream);
    });

    const double ratio = writeSeconds / deflateSeconds;
    std::printf("writeXlsx of 10000 x 10 cells (%lld-byte sheet): %.3f s; plain deflate %.3f s; %.2fx (limit 2x)\n",
                static_cast<long long>(sheet.size()), writeSeconds, deflateSeconds, ratio);
    return qm::bench::statusOf(ratio <= 2.0);
}
