// Checks the course sources for what the recordings depend on: every reading fits its text
// (one syllable per Han character and digit of the spoken part, well-formed tokens), every
// transcription uses only the symbols the builder converts, a sample word has the same
// transcription as in the word lists, Chinese is encodable in GBK, and Italian text uses the
// typographic apostrophe. Prints file:line for each fault.
import { readFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { checkReading } from './reading.mjs';
import { bareWord, courseTables, isDataLine } from './course.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'course');

// Longest first, so "tʃ" is taken before "t".
const IPA_SYMBOLS = [
  'tʃ', 'dʒ', 'ts', 'dz', 'ʦ', 'ʣ', 'ʧ', 'ʤ',
  'a', 'e', 'ɛ', 'i', 'o', 'ɔ', 'u', 'j', 'w', 'p', 'b', 't', 'd', 'k', 'g', 'm', 'n', 'ɲ', 'ŋ',
  'ɱ', 'f', 'v', 's', 'z', 'ʃ', 'ʎ', 'l', 'r', 'ɾ', 'ˈ', 'ˌ', 'ː', ' ',
];

export function ipaFault(ipa) {
  if (!/^\/[^/]+\/$/.test(ipa)) return 'the transcription needs IPA between slashes';
  let rest = ipa.slice(1, -1);
  while (rest.length > 0) {
    const sym = IPA_SYMBOLS.find((s) => rest.startsWith(s));
    if (!sym) return `unknown symbol "${[...rest][0]}" in ${ipa}`;
    rest = rest.slice(sym.length);
  }
  return '';
}

let gbk = null;
function gbkChars() {
  if (gbk) return gbk;
  gbk = new Set();
  const dec = new TextDecoder('gbk');
  for (let hi = 0x81; hi <= 0xfe; ++hi)
    for (let lo = 0x40; lo <= 0xfe; ++lo) if (lo !== 0x7f) gbk.add(dec.decode(Uint8Array.of(hi, lo)));
  return gbk;
}

function gbkFault(text) {
  for (const ch of text) if (ch.codePointAt(0) > 0x7f && !gbkChars().has(ch)) return `"${ch}" is not in GBK`;
  return '';
}

const tables = courseTables(root);
const listed = new Map();
for (const t of tables.filter((t) => t.kind === 'word'))
  readFileSync(t.file, 'utf8')
    .split('\n')
    .forEach((line) => {
      if (!isDataLine(line)) return;
      const f = line.split('\t');
      if (!listed.has(bareWord(f[0]))) listed.set(bareWord(f[0]), f[1]);
    });

let faults = 0;
let readings = 0;
for (const t of tables) {
  readFileSync(t.file, 'utf8')
    .split('\n')
    .forEach((line, i) => {
      if (!isDataLine(line)) return;
      const f = line.split('\t');
      if (t.only && !t.only(f)) return;
      const where = `${relative(process.cwd(), t.file)}:${i + 1}`;
      const report = (msg) => {
        if (!msg) return;
        console.log(`${where}: ${msg}`);
        ++faults;
      };
      report(f.length <= t.reading ? 'no reading column' : checkReading(f[t.text], f[t.reading]));
      report(gbkFault(f[t.text]));
      const italian = t.kind === 'sample' ? f[1] : f[0];
      if (t.kind !== 'voice' || f[0] === 'it') report(italian.includes("'") ? 'Italian text needs ’, not \'' : '');
      const ipaColumn = t.kind === 'word' ? 1 : t.phonetic;
      if (ipaColumn !== undefined) report(ipaFault(f[ipaColumn] ?? ''));
      if (t.kind === 'sample' && listed.has(f[1]) && listed.get(f[1]) !== f[t.phonetic])
        report(`"${f[1]}" is ${listed.get(f[1])} in the word lists`);
      ++readings;
    });
}
console.log(`${readings} readings, ${faults} faults`);
process.exit(faults ? 1 : 0);
