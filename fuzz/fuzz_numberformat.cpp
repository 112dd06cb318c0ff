// Number format codes: the first eight bytes are the number, the rest the code.
#include "userlib/cellformat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 8)
        return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    const QString code = QString::fromUtf8(reinterpret_cast<const char *>(data) + 8, qsizetype(size) - 8);
    CellFormat::number(value, code, data[0] & 1);
    CellFormat::isDateCode(code);
    return 0;
}
