#!/usr/bin/env python3
"""Writes the crafted spreadsheets the reader tests must survive: each one is small on
disk and asks for something no real workbook does (deep nesting, huge repeats, a sheet
that inflates to tens of megabytes, cells far apart, a format code of 100,000 zeros, row
numbers at the end of the integer range, records that point past their ends). The
results are committed; the tests never run this."""
import struct
import zipfile
from pathlib import Path

here = Path(__file__).resolve().parent

ODS_NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"')


def ods(name, table_body):
    content = ('<?xml version="1.0" encoding="UTF-8"?>'
               f'<office:document-content {ODS_NS}><office:body><office:spreadsheet>'
               f'<table:table table:name="Foglio1">{table_body}</table:table>'
               '</office:spreadsheet></office:body></office:document-content>')
    with zipfile.ZipFile(here / name, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr(zipfile.ZipInfo('mimetype'), 'application/vnd.oasis.opendocument.spreadsheet')
        z.writestr('content.xml', content)


def xlsx(name, sheet_data, styles=None, sheet_prefix='', sheet_suffix=''):
    workbook = ('<?xml version="1.0" encoding="UTF-8"?>'
                '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
                '<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>')
    rels = ('<?xml version="1.0" encoding="UTF-8"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships/worksheet" Target="worksheets/sheet1.xml"/>'
            + ('<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
               'relationships/styles" Target="styles.xml"/>' if styles else '')
            + '</Relationships>')
    with zipfile.ZipFile(here / name, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr('xl/workbook.xml', workbook)
        z.writestr('xl/_rels/workbook.xml.rels', rels)
        if styles:
            z.writestr('xl/styles.xml', styles)
        z.writestr('xl/worksheets/sheet1.xml',
                   '<?xml version="1.0" encoding="UTF-8"?>'
                   '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                   + sheet_prefix + '<sheetData>' + sheet_data + '</sheetData>' + sheet_suffix
                   + '</worksheet>')


def inline(ref, text):
    return f'<c r="{ref}" t="inlineStr"><is><t>{text}</t></is></c>'


# Nesting a hundred thousand levels deep, in a cell's text and around the rows.
depth = 100_000
ods('deep-spans.ods',
    '<table:table-row><table:table-cell office:value-type="string"><text:p>'
    + '<text:span>' * depth + 'casa' + '</text:span>' * depth
    + '</text:p></table:table-cell></table:table-row>')
ods('deep-row-groups.ods',
    '<table:table-row-group>' * depth
    + '<table:table-row><table:table-cell office:value-type="string"><text:p>casa</text:p>'
    '</table:table-cell></table:table-row>' + '</table:table-row-group>' * depth)

# A thousand million spaces in one cell.
ods('huge-space.ods',
    '<table:table-row><table:table-cell office:value-type="string"><text:p>a<text:s text:c="1000000000"/>b'
    '</text:p></table:table-cell></table:table-row>')

# Every cell of the sheet filled by repeating one, and counters that overflow an int.
ods('huge-repeat.ods',
    '<table:table-row table:number-rows-repeated="1048576">'
    '<table:table-cell table:number-columns-repeated="16384" office:value-type="string">'
    '<text:p>x</text:p></table:table-cell></table:table-row>')
ods('overflowing-repeat.ods',
    '<table:table-row table:number-rows-repeated="4294967295">'
    '<table:table-cell table:number-columns-repeated="4294967295" office:value-type="string">'
    '<text:p>x</text:p></table:table-cell></table:table-row>'
    '<table:table-row><table:table-cell office:value-type="string"><text:p>y</text:p>'
    '</table:table-cell></table:table-row>')

# A sheet that inflates to 64 MB of elements a reader has to walk past, then one cell.
filler = '<extra/>' * (8 * 1024 * 1024)
xlsx('inflating.xlsx', '<row r="1">' + inline('A1', 'casa') + '</row>', sheet_suffix=filler)

# Two cells as far apart as a sheet allows: a used area of 16384 × 1220.
xlsx('far-apart.xlsx', '<row r="1">' + inline('A1', 'casa') + '</row>'
     + '<row r="1220">' + inline('XFD1220', 'house') + '</row>')

# A number format of 100,000 decimals.
zeros = '0.' + '0' * 100_000
styles = ('<?xml version="1.0" encoding="UTF-8"?>'
          '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
          f'<numFmts count="1"><numFmt numFmtId="164" formatCode="{zeros}"/></numFmts>'
          '<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="164"/></cellXfs></styleSheet>')
xlsx('long-format.xlsx', '<row r="1">' + ''.join(f'<c r="{c}1" s="1"><v>{n}</v></c>'
                                                  for c, n in zip('ABCDE', (1, 2.5, 3, 4, 5))) + '</row>',
     styles=styles)

# Row numbers at the end of the integer range, and the row after them.
xlsx('row-overflow.xlsx', '<row r="2147483647">' + inline('A2147483647', 'casa') + '</row><row>'
     + inline('A1', 'house') + '</row>')

# Columns far beyond a CSV word list: more than the import preview takes.
(here / 'wide.csv').write_text(','.join(f'c{i}' for i in range(300)) + '\n', encoding='utf-8')


# An Excel 97 workbook whose records claim more than they hold.
def record(kind, data=b''):
    return struct.pack('<HH', kind, len(data)) + data


def biff8_workbook():
    bof = struct.pack('<HH', 0x0600, 0x0005) + bytes(12)
    name = 'Foglio1'.encode('utf-16-le')
    globals_ = record(0x0809, bof)
    # A shared string table that claims a million strings, one of 60,000 characters
    # that stops after three, and a string that runs on into a CONTINUE record.
    sst = struct.pack('<II', 4, 1_000_000)
    sst += struct.pack('<HB', 4, 0) + b'casa'
    sst += struct.pack('<HB', 5, 1) + 'cit'.encode('utf-16-le')
    cont = struct.pack('<B', 0) + b't\xe0'
    cont += struct.pack('<HB', 60000, 0) + b'abc'
    globals_ += record(0x00FC, sst) + record(0x003C, cont)
    bound_at = len(globals_)
    globals_ += record(0x0085, struct.pack('<IBBBB', 0, 0, 0, 7, 1) + name)
    # A second sheet that points far past the stream.
    globals_ += record(0x0085, struct.pack('<IBBBB', 0x7FFFFFF0, 0, 0, 3, 0) + b'Out')
    globals_ += record(0x000A)
    sheet_at = len(globals_)
    globals_ = (globals_[:bound_at + 4] + struct.pack('<I', sheet_at) + globals_[bound_at + 8:])
    sheet = record(0x0809, bof)
    # Dimensions that claim the whole sheet: 65536 rows by 256 columns, from a few bytes.
    sheet += record(0x0200, struct.pack('<IIHHH', 0, 65536, 0, 256, 0))
    sheet += record(0x00FD, struct.pack('<HHHI', 0, 0, 0, 0))            # "casa"
    sheet += record(0x00FD, struct.pack('<HHHI', 0, 1, 0, 1))            # "città"
    sheet += record(0x00FD, struct.pack('<HHHI', 0, 2, 0, 0xFFFFFFFF))   # no such string
    sheet += record(0x0204, struct.pack('<HHHHB', 1, 0, 0, 0xFFFF, 0) + b'short')  # claims 65535
    sheet += record(0x00BD, struct.pack('<HHH', 1, 1, 0))                # MULRK without cells
    sheet += record(0x0203, struct.pack('<HHH', 1, 2, 0xFFFF))           # NUMBER cut short
    for _ in range(20):
        sheet += record(0x0809, bof)                                     # BOFs that never end
    sheet += record(0x000A)
    return globals_ + sheet


def compound(stream):
    """A compound file with one stream "Workbook" in regular 512-byte sectors."""
    ss = 512
    stream = stream + bytes(-len(stream) % ss)
    if len(stream) < 4096:
        stream += bytes(4096 - len(stream))
    n_stream = len(stream) // ss
    # Sector 0: FAT; sector 1: directory; sectors 2..: the stream.
    fat = [0xFFFFFFFD, 0xFFFFFFFE] + [3 + i for i in range(n_stream - 1)] + [0xFFFFFFFE]
    fat += [0xFFFFFFFF] * (ss // 4 - len(fat))
    header = bytearray(512)
    header[0:8] = bytes.fromhex('D0CF11E0A1B11AE1')
    struct.pack_into('<HHHH', header, 0x18, 0x3E, 3, 0xFFFE, 9)
    struct.pack_into('<H', header, 0x20, 6)
    struct.pack_into('<I', header, 0x2C, 1)          # FAT sectors
    struct.pack_into('<I', header, 0x30, 1)          # first directory sector
    struct.pack_into('<I', header, 0x38, 4096)       # mini stream cutoff
    struct.pack_into('<I', header, 0x3C, 0xFFFFFFFE)  # no mini FAT
    struct.pack_into('<I', header, 0x44, 0xFFFFFFFE)  # no DIFAT
    struct.pack_into('<I', header, 0x4C, 0)
    for i in range(1, 109):
        struct.pack_into('<I', header, 0x4C + 4 * i, 0xFFFFFFFF)

    def entry(name, kind, start, size):
        e = bytearray(128)
        encoded = name.encode('utf-16-le') + b'\0\0'
        e[0:len(encoded)] = encoded
        struct.pack_into('<H', e, 0x40, len(encoded))
        e[0x42] = kind
        struct.pack_into('<III', e, 0x44, 0xFFFFFFFF, 0xFFFFFFFF, 1 if kind == 5 else 0xFFFFFFFF)
        struct.pack_into('<II', e, 0x74, start, size)
        return bytes(e)

    directory = entry('Root Entry', 5, 0xFFFFFFFE, 0) + entry('Workbook', 2, 2, len(stream))
    directory += bytes(ss - len(directory))
    fat_bytes = b''.join(struct.pack('<I', v) for v in fat)
    return bytes(header) + fat_bytes + directory + stream


(here / 'lying-records.xls').write_bytes(compound(biff8_workbook()))
