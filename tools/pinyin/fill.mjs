// Writes the reading column of the course's spoken Chinese, and the phonetic column of the
// phonetic-symbol sample words where the word lists have the word.
// Keeps every reading that still fits its text (the reviewed ones); writes the missing and
// the stale ones. `--force` rewrites all of them from the converter and the reviewed phrases.
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { checkReading, loadOverrides, makeReading } from './reading.mjs';
import { bareWord, courseTables, isDataLine } from './course.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..', 'course');
const force = process.argv.includes('--force');
const overrides = loadOverrides(join(here, 'phrases.tsv'));
const tables = courseTables(root);

const phonetic = new Map();
for (const t of tables.filter((t) => t.kind === 'word')) {
  for (const line of readFileSync(t.file, 'utf8').split('\n')) {
    if (!isDataLine(line)) continue;
    const f = line.split('\t');
    const w = bareWord(f[0]);
    if (f[1] && !phonetic.has(w)) phonetic.set(w, f[1]);
  }
}

let written = 0;
for (const t of tables) {
  const lines = readFileSync(t.file, 'utf8').split('\n');
  let changed = false;
  lines.forEach((line, i) => {
    if (!isDataLine(line)) return;
    const f = line.split('\t');
    if (t.only && !t.only(f)) return;
    const where = `${relative(process.cwd(), t.file)}:${i + 1}`;
    if (t.phonetic !== undefined && f.length === t.phonetic) f.push(phonetic.get(bareWord(f[1])) ?? '');
    if (t.phonetic !== undefined && f[t.phonetic] === '') console.log(`${where}: no transcription for "${f[1]}"`);
    if (f.length === t.reading) f.push('');
    const old = f[t.reading];
    if (force || checkReading(f[t.text], old) !== '') f[t.reading] = makeReading(f[t.text], overrides);
    const joined = f.join('\t');
    if (joined !== line) {
      if (old !== '' && old !== f[t.reading]) console.log(`${where}: "${old}" -> "${f[t.reading]}"`);
      lines[i] = joined;
      changed = true;
      ++written;
    }
  });
  if (changed) writeFileSync(t.file, lines.join('\n'));
}
console.log(`${written} lines written`);
