// Lists, for review, every spoken line that contains one of the given characters, with the
// syllable each occurrence is read as: node list.mjs 行长乐
import { readFileSync } from 'node:fs';
import { courseTables, isDataLine } from './course.mjs';
import { spokenText, isHan } from './reading.mjs';
const want = new Set([...process.argv[2]]);
for (const t of courseTables(new URL('../../course', import.meta.url).pathname)) {
  readFileSync(t.file,'utf8').split('\n').forEach((line,i)=>{
    if(!isDataLine(line))return; const f=line.split('\t'); if(t.only&&!t.only(f))return;
    const chars=[...spokenText(f[t.text])]; const toks=f[t.reading].split(' ').filter(x=>/[1-5]$/.test(x));
    let k=0; const marks=[];
    chars.forEach((c)=>{ if(!(isHan(c)||/[0-9]/.test(c)))return; const tok=toks[k++]; if(want.has(c)) marks.push(c+'='+tok); });
    if(marks.length) console.log(`${t.file.split('/').pop()}:${i+1}\t${f[0]}\t${f[t.text]}\t${marks.join(' ')}`);
  });
}
