import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { checkReading, loadOverrides, makeReading, spokenText, syllableCount } from './reading.mjs';

test('the spoken text leaves out notes in both kinds of brackets', () => {
  assert.equal(spokenText('朋友（女）'), '朋友');
  assert.equal(spokenText('直到(fino a)为止'), '直到为止');
  assert.equal(syllableCount('紧急电话号码是112。'), 10);
  assert.equal(syllableCount('（阳性单数定冠词）'), 0);
});

test('readings from the converter', () => {
  const cases = [
    ['银行', 'yin2 hang2'],
    ['音乐', 'yin1 yue4'],
    ['绿色', 'lv4 se4'],
    ['妈妈', 'ma1 ma5'],
    ['T恤；短袖衫', 'T xu4 ; duan3 xiu4 shan1'],
    ['紧急电话号码是112。', 'jin3 ji2 dian4 hua4 hao4 ma3 shi4 yao1 yao1 er4'],
    ['你好！欢迎。', 'ni3 hao3 ! huan1 ying2'],
    ['朋友（女）', 'peng2 you3'],
  ];
  for (const [text, reading] of cases) assert.equal(makeReading(text), reading, text);
});

test('reviewed phrases win over the converter, a whole-run phrase only on its own', () => {
  const dir = mkdtempSync(join(tmpdir(), 'phrases-'));
  const file = join(dir, 'phrases.tsv');
  writeFileSync(file, '# reviewed\n=教\tjiao1\n袋子\t_ zi5\n');
  const overrides = loadOverrides(file);
  assert.equal(makeReading('教；教授', overrides), 'jiao1 ; jiao4 shou4');
  assert.equal(makeReading('教堂', overrides), 'jiao4 tang2');
  assert.equal(makeReading('我需要一个袋子。', overrides), 'wo3 xu1 yao4 yi2 ge4 dai4 zi5');
  writeFileSync(file, '袋子\tdai4\n');
  assert.throws(() => loadOverrides(file), /one syllable per character/);
});

test('a reading that does not fit its text is caught', () => {
  const cases = [
    ['银行', 'yin2 hang2', ''],
    ['银行', 'yin2', '1 syllables for 2 characters'],
    ['银行', 'yin2 hang2 hang2', '3 syllables for 2 characters'],
    ['银行', 'yin hang2', 'malformed token "yin"'],
    ['银行', 'yin2  hang2', 'tokens must be separated by single spaces'],
    ['银行', 'Yin2 hang2', 'malformed token "Yin2"'],
    ['银行', '', 'empty reading'],
    ['（定冠词）', '', ''],
    ['好；很好', 'hao3 ; hen3 hao3', ''],
    ['T恤', 'T xu4', ''],
    ['T恤', 'xu4', '"T" of the text is missing from the reading'],
  ];
  for (const [text, reading, fault] of cases) assert.equal(checkReading(text, reading), fault, `${text} / ${reading}`);
});
