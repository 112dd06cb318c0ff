// The reading of a Chinese text: one pinyin syllable with a tone digit per Han character
// and per digit, Latin words passed through, pause marks for the punctuation that has one.
import { pinyin } from 'pinyin-pro';
import { readFileSync } from 'node:fs';

const HAN = /\p{Script=Han}/u;
const DIGIT = ['ling2', 'yi1', 'er4', 'san1', 'si4', 'wu3', 'liu4', 'qi1', 'ba1', 'jiu3'];
const PAUSE = new Map([
  ['，', ','], ['、', ','], ['：', ','], [',', ','], [':', ','],
  ['。', '.'], ['.', '.'], ['？', '?'], ['?', '?'], ['！', '!'], ['!', '!'],
  ['；', ';'], [';', ';'],
]);

// The part of the text that is read aloud: notes in brackets are not.
export function spokenText(text) {
  return text.replace(/（[^）]*）/g, '').replace(/\([^)]*\)/g, '');
}

export function isHan(ch) {
  return HAN.test(ch);
}

// How many syllables a reading of this text must have.
export function syllableCount(text) {
  let n = 0;
  for (const ch of spokenText(text)) if (isHan(ch) || /[0-9]/.test(ch)) ++n;
  return n;
}

const SYLLABLE = /^[a-z]+[1-5]$/;
const LATIN = /^[A-Za-z]+$/;
const MARK = /^[,.?!;]$/;

// Checks a reading against its text; returns a message or '' when it is sound.
export function checkReading(text, reading) {
  const need = syllableCount(text);
  if (reading === '') return need > 0 ? 'empty reading' : '';
  if (reading !== reading.trim() || reading.includes('  ')) return 'tokens must be separated by single spaces';
  // Latin words pass through as they are written in the text, in the same order.
  const latin = spokenText(text).match(/[A-Za-z]+/g) ?? [];
  let have = 0;
  for (const tok of reading.split(' ')) {
    if (SYLLABLE.test(tok)) ++have;
    else if (LATIN.test(tok) && tok === latin[0]) latin.shift();
    else if (!MARK.test(tok)) return `malformed token "${tok}"`;
  }
  if (have !== need) return `${have} syllables for ${need} characters`;
  if (latin.length > 0) return `"${latin[0]}" of the text is missing from the reading`;
  return '';
}

// Phrase readings decided by review, applied over the converter's wherever the phrase
// occurs: "phrase<TAB>reading" lines. A phrase written "=教" only matches a whole run of
// characters between punctuation (a single-character sense such as "教；教授"); a reading
// token "_" keeps the converter's syllable there.
export function loadOverrides(path) {
  const list = [];
  for (const line of readFileSync(path, 'utf8').split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const [key, reading] = line.split('\t');
    const whole = key.startsWith('=');
    const phrase = [...(whole ? key.slice(1) : key)];
    const toks = reading.split(' ');
    if (phrase.length !== toks.length || toks.some((t) => t !== '_' && !SYLLABLE.test(t)))
      throw new Error(`${path}: "${line}" needs one syllable per character`);
    list.push({ phrase, toks, whole });
  }
  // Longest first, so a longer phrase wins over a shorter one inside it.
  return list.sort((a, b) => b.phrase.length - a.phrase.length);
}

function hanRun(chars, overrides) {
  const toks = pinyin(chars.join(''), { toneType: 'num', type: 'array', v: true }).map((s) =>
    s.replace(/0$/, '5'),
  );
  if (toks.length !== chars.length) throw new Error(`converter split "${chars.join('')}" unevenly`);
  const fixed = new Array(chars.length).fill(false);
  for (const { phrase, toks: rd, whole } of overrides) {
    if (whole && phrase.length !== chars.length) continue;
    for (let i = 0; i + phrase.length <= chars.length; ++i) {
      let hit = true;
      for (let k = 0; k < phrase.length && hit; ++k) hit = chars[i + k] === phrase[k] && !fixed[i + k];
      if (!hit) continue;
      for (let k = 0; k < phrase.length; ++k) {
        if (rd[k] !== '_') toks[i + k] = rd[k];
        fixed[i + k] = true;
      }
    }
  }
  return toks;
}

// The converter's reading of a text, corrected by the reviewed phrases. A run of digits is
// read digit by digit, with yao1 for 1 as in phone numbers.
export function makeReading(text, overrides = []) {
  const out = [];
  const chars = [...spokenText(text)];
  for (let i = 0; i < chars.length; ) {
    const ch = chars[i];
    if (isHan(ch)) {
      let j = i;
      while (j < chars.length && isHan(chars[j])) ++j;
      out.push(...hanRun(chars.slice(i, j), overrides));
      i = j;
    } else if (/[0-9]/.test(ch)) {
      out.push(ch === '1' ? 'yao1' : DIGIT[Number(ch)]);
      ++i;
    } else if (/[A-Za-z]/.test(ch)) {
      let j = i;
      while (j < chars.length && /[A-Za-z]/.test(chars[j])) ++j;
      out.push(chars.slice(i, j).join(''));
      i = j;
    } else {
      const mark = PAUSE.get(ch);
      // A mark is only worth a pause between syllables, and one is enough.
      if (mark && out.length > 0 && !MARK.test(out[out.length - 1])) out.push(mark);
      ++i;
    }
  }
  while (out.length > 0 && /^[,.;]$/.test(out[out.length - 1])) out.pop();
  return out.join(' ');
}
