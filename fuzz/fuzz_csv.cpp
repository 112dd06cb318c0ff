// Separated text: the decoding and the cutting into cells.
#include "userlib/csvreader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString text;
    if (!decodeCsvText(bytes, &text))
        return 0;
    Sheet sheet;
    sheet.setLimits(Sheet::previewLimits());
    if (parseCsv(text, &sheet))
        sheet.finish();
    return 0;
}
