// Excel 97–2003: the compound file and the workbook stream's records.
#include "readall.h"
#include "userlib/xlsreader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    SpreadsheetError error;
    readAll(openXlsBytes(bytes, &error).get());
    // The records alone, without the container around them.
    BiffBook book;
    if (book.load(bytes, &error)) {
        for (int i = 0; i < book.sheetNames().size(); ++i) {
            Sheet sheet;
            book.readSheet(i, &sheet, &error);
        }
    }
    return 0;
}
