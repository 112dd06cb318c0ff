// Excel 2007 and later: the zip, the workbook's parts and its sheets.
#include "readall.h"
#include "userlib/xlsxreader.h"
#include "userlib/ziparchive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    auto zip = std::make_unique<ZipArchive>();
    if (!zip->openBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), nullptr))
        return 0;
    SpreadsheetError error;
    readAll(openXlsx(std::move(zip), &error).get());
    return 0;
}
