// Where the course keeps its spoken Chinese, and in which column the reading goes.
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';

function tsvFiles(dir) {
  const out = [];
  for (const name of readdirSync(dir).sort()) {
    const p = join(dir, name);
    if (statSync(p).isDirectory()) out.push(...tsvFiles(p));
    else if (name.endsWith('.tsv')) out.push(p);
  }
  return out;
}

// text: column of the Chinese; reading: column of its reading; filter: which lines carry one.
export function courseTables(root) {
  const tables = [];
  for (const f of tsvFiles(join(root, 'words'))) tables.push({ file: f, kind: 'word', text: 3, reading: 4 });
  for (const f of tsvFiles(join(root, 'sentences'))) tables.push({ file: f, kind: 'sentence', text: 1, reading: 2 });
  tables.push({ file: join(root, 'voice', 'samples.tsv'), kind: 'sample', text: 2, phonetic: 3, reading: 4 });
  tables.push({ file: join(root, 'samples.txt'), kind: 'voice', text: 1, reading: 2, only: (f) => f[0] === 'zh' });
  return tables;
}

export function isDataLine(line) {
  return line.trim() !== '' && !line.startsWith('#');
}

// The word as learnt, without its notes: "casa (f.)" -> "casa".
export function bareWord(word) {
  return word.replace(/\s*\([^)]*\)/g, '').trim();
}
