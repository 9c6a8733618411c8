// The npm package dancing-links on the exact-cover matrices of the level pack, timed like
// hexfill_exact_cover_peer times hexfill's solver on the same files; then both side by side.
//
//   node peer-exact-cover.mjs DANCING_LINKS_INDEX_JS MATRIX_DIR HEXFILL_RESULT_JSON REPETITIONS
//
// One repetition solves every matrix once: a solver is made from the matrix already in memory
// (sparse rows, primary columns for the cells, secondary ones for the pieces) and its solutions are
// counted, up to 2 with find(2), then all of them with findAll(). A tenth of the repetitions warm
// the JIT up first; the figure is the median repetition. The counts must agree with hexfill's,
// matrix by matrix, or the script fails.
import { readFileSync, readdirSync } from 'node:fs'
import { join } from 'node:path'
import { pathToFileURL } from 'node:url'

const [modulePath, matrixDir, hexfillResultPath, repetitionsText] = process.argv.slice(2)
if (!modulePath || !matrixDir || !hexfillResultPath) {
  console.error('usage: node peer-exact-cover.mjs DANCING_LINKS_INDEX_JS MATRIX_DIR HEXFILL_RESULT_JSON [REPETITIONS]')
  process.exit(1)
}
const repetitions = Number(repetitionsText ?? 200)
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

function measure(limit) {
  const counts = matrices.map((m) => solveOne(m, limit))
  let sink = 0
  for (let i = 0; i < Math.max(1, Math.floor(repetitions / 10)); i++) {
    for (const m of matrices) sink += solveOne(m, limit)
  }
  const micros = []
  for (let i = 0; i < repetitions; i++) {
    const start = process.hrtime.bigint()
    for (const m of matrices) sink += solveOne(m, limit)
    micros.push(Number(process.hrtime.bigint() - start) / 1000)
  }
  micros.sort((a, b) => a - b)
  return { limit, counts, medianMicros: micros[Math.floor(micros.length / 2)], minMicros: micros[0], sink }
}

const hexfill = JSON.parse(readFileSync(hexfillResultPath, 'utf8'))
if (JSON.stringify(hexfill.matrices) !== JSON.stringify(names)) {
  console.error('peer-exact-cover: the two sides did not read the same matrices')
  process.exit(1)
}
let failed = false
const lines = []
for (const ours of hexfill.runs) {
  const theirs = measure(ours.limit)
  names.forEach((name, i) => {
    if (theirs.counts[i] !== ours.counts[i]) {
      console.error(`peer-exact-cover: ${name}, limit ${ours.limit}: hexfill counts ${ours.counts[i]}, dancing-links ${theirs.counts[i]}`)
      failed = true
    }
  })
  const what = ours.limit === 0 ? 'every solution' : `solutions up to ${ours.limit}`
  const total = ours.counts.reduce((a, b) => a + b, 0)
  const nodes = ours.nodes.reduce((a, b) => a + b, 0)
  lines.push(
    `${what.padEnd(20)} ${String(total).padStart(5)} solutions, ${String(nodes).padStart(7)} hexfill nodes | ` +
      `hexfill ${ours.medianMicros.toFixed(1).padStart(9)} us | dancing-links ${theirs.medianMicros.toFixed(1).padStart(9)} us | ` +
      `ratio ${(theirs.medianMicros / ours.medianMicros).toFixed(1)}x`
  )
}
console.log(`${names.length} matrices, ${repetitions} repetitions each, medians per pack (node ${process.version})`)
for (const line of lines) console.log(line)
process.exit(failed ? 1 : 0)
