#!/bin/sh
# Writes the spreadsheet fixtures of the library tests from their sources in src/, with
# LibreOffice Calc (package libreoffice-calc). The results are committed; the tests never
# run this. CSV sources are read as UTF-8, comma-separated, with LibreOffice's detection
# of numbers, dates, percentages and TRUE/FALSE.
set -e
cd "$(dirname "$0")"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
lo() { soffice "-env:UserInstallation=file://$profile" --headless "$@" > /dev/null 2>&1; }

csv="CSV:44,34,76,1"
for name in words31 cells sentences16; do
    for ext in xls xlsx ods; do lo --infilter="$csv" --convert-to "$ext" --outdir . "src/$name.csv"; done
done
for ext in xls xlsx; do lo --infilter="$csv" --convert-to "$ext" --outdir . src/empty.csv; done
for ext in xls xlsx ods; do lo --convert-to "$ext" --outdir . src/sheets.fods; done

# Password-protected copies of words31 (password "segreto"), saved through a Basic macro.
basic="$profile/user/basic/Standard"
mkdir -p "$basic"
here=$(pwd)
cat > "$basic/Module1.xba" <<MACRO
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">
<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Module1" script:language="StarBasic">
Sub Save(src As String, dst As String, filterName As String)
  Dim load(0) As New com.sun.star.beans.PropertyValue
  load(0).Name = "Hidden"
  load(0).Value = True
  doc = StarDesktop.loadComponentFromURL(ConvertToURL(src), "_blank", 0, load())
  Dim store(1) As New com.sun.star.beans.PropertyValue
  store(0).Name = "FilterName"
  store(0).Value = filterName
  store(1).Name = "Password"
  store(1).Value = "segreto"
  doc.storeToURL(ConvertToURL(dst), store())
  doc.close(True)
End Sub
Sub Main
  Save("$here/words31.ods", "$here/encrypted.xls", "MS Excel 97")
  Save("$here/words31.ods", "$here/encrypted.ods", "calc8")
End Sub
</script:module>
MACRO
cat > "$basic/script.xlb" <<'XLB'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE library:library PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "library.dtd">
<library:library xmlns:library="http://openoffice.org/2000/library" library:name="Standard" library:readonly="false" library:passwordprotected="false">
 <library:element library:name="Module1"/>
</library:library>
XLB
lo "macro:///Standard.Module1.Main"
ls -l *.xls *.xlsx *.ods
