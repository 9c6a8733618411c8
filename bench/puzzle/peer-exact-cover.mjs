// The npm package dancing-links against hexfill's exact cover on the same matrices, both sides
// interleaved repetition by repetition.
//
//   node peer-exact-cover.mjs DANCING_LINKS_INDEX_JS MATRIX_DIR HEXFILL_PEER REPETITIONS LIMIT...
//
// HEXFILL_PEER (hexfill_exact_cover_peer) runs beside this script: it reports its counts and nodes,
// then times one pass over every matrix each time it is asked. One repetition is one such pass of
// hexfill's, then one pass of dancing-links' here: a solver made from the matrix already in memory
// (sparse rows, primary columns for the cells, secondary ones for the pieces) and its solutions
// counted, with find(LIMIT), or findAll() for 0. A tenth of the repetitions (at least one) warm both
// sides up first; the figures are each side's median and fastest repetition. The counts must agree
// with hexfill's, matrix by matrix, or the script fails.
import { readFileSync, readdirSync } from 'node:fs'
import { join } from 'node:path'
import { pathToFileURL } from 'node:url'
import { spawn } from 'node:child_process'
import { createInterface } from 'node:readline'

const [modulePath, matrixDir, hexfillPeer, repetitionsText, ...limitTexts] = process.argv.slice(2)
if (!modulePath || !matrixDir || !hexfillPeer || limitTexts.length === 0) {
  console.error('usage: node peer-exact-cover.mjs DANCING_LINKS_INDEX_JS MATRIX_DIR HEXFILL_PEER REPETITIONS LIMIT...')
  process.exit(1)
}
const repetitions = Number(repetitionsText)
const limits = limitTexts.map(Number)
const { DancingLinks } = await import(pathToFileURL(modulePath).href)

const names = readdirSync(matrixDir)
  .filter((name) => name.startsWith('matrix_') && name.endsWith('.json'))
  .sort()
const matrices = names.map((name) => {
  const m = JSON.parse(readFileSync(join(matrixDir, name), 'utf8'))
  const rows = m.rows.map((row, index) => ({
    data: index,
    columnIndices: { primary: row.primary, secondary: row.secondary }
  }))
  return { name, primary: m.primary, secondary: m.secondary, rows }
})

const dlx = new DancingLinks()
function solveOne(m, limit) {
  const solver = dlx.createSolver({ primaryColumns: m.primary, secondaryColumns: m.secondary })
  solver.addSparseConstraints(m.rows)
  return (limit === 0 ? solver.findAll() : solver.find(limit)).length
}
function pass(limit) {
  let sink = 0
  const start = process.hrtime.bigint()
  for (const m of matrices) sink += solveOne(m, limit)
  return { micros: Number(process.hrtime.bigint() - start) / 1000, sink }
}

const ours = spawn(hexfillPeer, [matrixDir, ...limitTexts], { stdio: ['pipe', 'pipe', 'inherit'] })
const lines = createInterface({ input: ours.stdout })[Symbol.asyncIterator]()
async function nextLine() {
  const { value, done } = await lines.next()
  if (done) throw new Error('hexfill_exact_cover_peer ended early')
  return value
}
async function oursPass(limit) {
  ours.stdin.write(`${limit}\n`)
  return Number(await nextLine())
}

const hexfill = JSON.parse(await nextLine())
if (JSON.stringify(hexfill.matrices) !== JSON.stringify(names)) {
  console.error('peer-exact-cover: the two sides did not read the same matrices')
  process.exit(1)
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]
let failed = false
const report = []
let sink = 0
for (const [i, limit] of limits.entries()) {
  const answers = hexfill.runs[i]
  names.forEach((name, k) => {
    const theirs = solveOne(matrices[k], limit)
    if (theirs !== answers.counts[k]) {
      console.error(`peer-exact-cover: ${name}, limit ${limit}: hexfill counts ${answers.counts[k]}, dancing-links ${theirs}`)
      failed = true
    }
  })
  for (let r = 0; r < Math.max(1, Math.floor(repetitions / 10)); r++) {
    await oursPass(limit)
    sink += pass(limit).sink
  }
  const hexfillMicros = []
  const peerMicros = []
  for (let r = 0; r < repetitions; r++) {
    hexfillMicros.push(await oursPass(limit))
    const theirs = pass(limit)
    peerMicros.push(theirs.micros)
    sink += theirs.sink
  }
  const what = limit === 0 ? 'every solution' : `solutions up to ${limit}`
  const total = answers.counts.reduce((a, b) => a + b, 0)
  const nodes = answers.nodes.reduce((a, b) => a + b, 0)
  const fmt = (x) => x.toFixed(1).padStart(11)
  report.push(
    `${what.padEnd(20)} ${String(total).padStart(5)} solutions, ${String(nodes).padStart(9)} hexfill nodes | ` +
      `hexfill median ${fmt(median(hexfillMicros))} us (fastest ${fmt(Math.min(...hexfillMicros))}) | ` +
      `dancing-links median ${fmt(median(peerMicros))} us (fastest ${fmt(Math.min(...peerMicros))}) | ` +
      `ratio of medians ${(median(peerMicros) / median(hexfillMicros)).toFixed(1)}x`
  )
}
ours.stdin.end()
console.log(`${names.length} matrices, ${repetitions} repetitions interleaved, times per pass of every matrix (node ${process.version}; ${sink} covers counted)`)
for (const line of report) console.log(line)
process.exit(failed ? 1 : 0)
