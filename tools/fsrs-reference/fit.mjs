// Fits the 21 FSRS-6 parameters with fsrs-rs (through its Node binding) to a review log in
// a CSV file, for the fitting benchmark to time beside the program's own fit.
//
// Runs as a long-lived child: one request a line on stdin, one answer a line on stdout.
//   fit <file.csv>   ->  ok <fit ms> <fit cpu ms> <training items> <w0> … <w20>
//                        (or: error <message>)
//   quit             ->  exits
// The CSV has the header "item,time,day,grade": one line per review, each item's reviews in
// time order; "day" is the learner's calendar day of the review, so that both sides count the
// days between reviews the same way. Only the fit call is timed: not reading the file, not
// building the binding's items, not the start of node.

import { readFileSync } from 'node:fs'
import { performance } from 'node:perf_hooks'
import { createInterface } from 'node:readline'

let binding
try {
  binding = await import('@open-spaced-repetition/binding')
} catch (e) {
  process.stdout.write(`error the binding is not installed (run "npm install" in this folder): ${e.message.split('\n')[0]}\n`)
  process.exit(1)
}
const { computeParameters, FSRSBindingItem, FSRSBindingReview } = binding

// One item for fsrs-rs per review that comes a day or more after the one before, carrying
// the item's reviews up to it: the reviews the model predicts. Same-day reviews stay in the
// histories (they move the short-term state) but are not predicted.
function readItems(path) {
  const lines = readFileSync(path, 'utf8').split('\n')
  if (lines[0].trim() !== 'item,time,day,grade')
    throw new Error(`unexpected header: ${lines[0]}`)
  const histories = new Map()
  for (let i = 1; i < lines.length; ++i) {
    const line = lines[i].trim()
    if (!line)
      continue
    const [item, , day, grade] = line.split(',')
    const g = Number(grade)
    const d = Number(day)
    if (!Number.isInteger(g) || g < 1 || g > 4 || !Number.isFinite(d))
      throw new Error(`line ${i + 1}: ${line}`)
    if (!histories.has(item))
      histories.set(item, [])
    histories.get(item).push({ day: d, grade: g })
  }
  const items = []
  for (const reviews of histories.values()) {
    const steps = reviews.map((r, i) =>
      new FSRSBindingReview(r.grade, i ? Math.max(0, r.day - reviews[i - 1].day) : 0))
    for (let i = 1; i < steps.length; ++i) {
      if (steps[i].deltaT >= 1)
        items.push(new FSRSBindingItem(steps.slice(0, i + 1)))
    }
  }
  return items
}

// The binding polls the fit's progress on a thread of its own and the fit returns only after
// that thread's next wake-up: every `timeout` ms, 500 by default, which would add up to half
// a second to every fit. At 1 ms the wait is a millisecond at most; 0 would spin a core.
const options = { enableShortTerm: true, numRelearningSteps: 1, timeout: 1 }

async function fit(path) {
  const items = readItems(path)
  const cpu = process.cpuUsage()
  const start = performance.now()
  const w = await computeParameters(items, options)
  const ms = performance.now() - start
  const used = process.cpuUsage(cpu)
  const cpuMs = (used.user + used.system) / 1000
  return `ok ${ms.toFixed(3)} ${cpuMs.toFixed(3)} ${items.length} ${w.map((x) => x.toPrecision(9)).join(' ')}`
}

process.stdout.write('ready\n')
const input = createInterface({ input: process.stdin, crlfDelay: Infinity })
for await (const line of input) {
  const [command, ...rest] = line.trim().split(' ')
  if (command === 'quit')
    break
  let answer
  try {
    if (command !== 'fit' || rest.length === 0)
      throw new Error(`unknown request: ${line}`)
    answer = await fit(rest.join(' '))
  } catch (e) {
    answer = `error ${String(e.message).replace(/\s+/g, ' ')}`
  }
  process.stdout.write(answer + '\n')
}
process.exit(0)
