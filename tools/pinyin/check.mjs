// Checks that every reading of the course fits its text: one syllable per Han character and
// digit of the spoken part, well-formed tokens. Prints file:line for each fault.
import { readFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { checkReading } from './reading.mjs';
import { courseTables, isDataLine } from './course.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'course');
let faults = 0;
let readings = 0;
for (const t of courseTables(root)) {
  readFileSync(t.file, 'utf8')
    .split('\n')
    .forEach((line, i) => {
      if (!isDataLine(line)) return;
      const f = line.split('\t');
      if (t.only && !t.only(f)) return;
      const where = `${relative(process.cwd(), t.file)}:${i + 1}`;
      const msg = f.length <= t.reading ? 'no reading column' : checkReading(f[t.text], f[t.reading]);
      if (t.phonetic !== undefined && !/^\/[^/]+\/$/.test(f[t.phonetic] ?? '')) {
        console.log(`${where}: the phonetic column needs IPA between slashes`);
        ++faults;
      }
      if (msg) {
        console.log(`${where}: ${msg}`);
        ++faults;
      }
      ++readings;
    });
}
console.log(`${readings} readings, ${faults} faults`);
process.exit(faults ? 1 : 0);
