#!/usr/bin/env node
// Compares the engine's findings with reference checkers over the corpus in
// tests/accuracy/corpus and prints one table per language with its totals:
//   HTML        the Nu checker (verdicts, error lines both ways, warnings on
//               valid pages), page by page and per category: the corpus
//               subfolders of html/, and over the hand-written pages: those
//               not copied from elsewhere (not listed in the corpus's SOURCES)
//               and not rule pages
//   CSS         csstree-validator (findings on property names and values)
//   JavaScript  node --check (verdict and line of the first syntax error)
// A page whose first line is `<!-- expect-error: N -->` is a rule page: it
// holds one mistake, and both checkers must give an error at line N.
// Exits 1 when a target is missed, so it can serve as a gate; 2 when it
// cannot run at all. Run through `make accuracy`, which installs the
// checkers and builds the engine's side (EngineCheckTool) first.
//
// Usage: node accuracy.mjs --engine TOOL --tools FOLDER --corpus FOLDER [--jobs N]

import { execFile } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { extname, join, relative, resolve } from 'node:path';

// The figures a run must reach. A line of ours matches one of the Nu
// checker's when they are at most one line apart.
const TARGETS = {
  htmlAgreement: 97,     // % of pages whose verdict (errors or none) matches the Nu checker's
  htmlRecall: 97,        // % of the Nu checker's error lines where we give an error, over all pages
  htmlWrittenRecall: 90, // the same over the hand-written pages
  htmlRuleRecall: 85,    // the same over the rule pages (those with an expect-error line)
  htmlPrecision: 99,     // % of our error lines where the Nu checker reports something
  htmlFalseErrors: 0,    // pages the Nu checker finds valid where we give an error
  htmlExtraWarnings: 1,  // our warnings per 1,000 lines where the Nu checker is silent, on the pages it finds valid
  cssFound: 95,          // % of csstree-validator's property findings we report at the same line
};
const LINE_SLACK = 1;

const HTML_EXTENSIONS = ['.html', '.htm', '.xhtml'];
const CSS_EXTENSIONS = ['.css'];
const SCRIPT_EXTENSIONS = ['.js', '.mjs'];
const OUTPUT_LIMIT = 256 * 1024 * 1024;

function parseArguments(argv) {
  const options = { jobs: Math.max(1, Math.min(4, availableParallelism() - 1)) };
  for (let i = 0; i < argv.length; i += 2) {
    const [name, value] = [argv[i], argv[i + 1]];
    if (value === undefined) fail(`${name} needs a value`);
    switch (name) {
      case '--engine': options.engine = resolve(value); break;
      case '--tools': options.tools = resolve(value); break;
      case '--corpus': options.corpus = resolve(value); break;
      case '--jobs': options.jobs = Math.max(1, Number.parseInt(value, 10) || 1); break;
      default: fail(`unknown option ${name}`);
    }
  }
  for (const required of ['engine', 'tools', 'corpus'])
    if (!options[required]) fail(`--${required} is required`);
  return options;
}

function fail(text) {
  console.error(`accuracy: ${text}`);
  process.exit(2);
}

// Runs a program; resolves with its exit code and output whatever the code.
function run(program, args) {
  return new Promise((done) => {
    execFile(program, args, { maxBuffer: OUTPUT_LIMIT, encoding: 'utf8' }, (error, stdout, stderr) => {
      const code = error ? (typeof error.code === 'number' ? error.code : -1) : 0;
      done({ code, stdout, stderr, failed: error && typeof error.code !== 'number' ? String(error.message) : '' });
    });
  });
}

// Maps items through an asynchronous step, `jobs` at a time, keeping the order.
async function mapPooled(items, jobs, step) {
  const results = new Array(items.length);
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const index = next++;
      results[index] = await step(items[index]);
    }
  };
  await Promise.all(Array.from({ length: Math.min(jobs, items.length) }, worker));
  return results;
}

function filesUnder(folder, extensions) {
  let found = [];
  let entries;
  try {
    entries = readdirSync(folder, { withFileTypes: true });
  } catch {
    return found;
  }
  for (const entry of entries.sort((a, b) => a.name.localeCompare(b.name))) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) found = found.concat(filesUnder(path, extensions));
    else if (extensions.includes(extname(entry.name).toLowerCase())) found.push(path);
  }
  return found;
}

// --- Our side ----------------------------------------------------------------------------------

const MESSAGE_LINE = /^(\d+):(\d+): (error|warning|comment|message): (.*)$/;

async function engineMessages(tool, file) {
  const { code, stdout, stderr, failed } = await run(tool, [file]);
  if (code !== 0)
    return { failure: (failed || stderr.trim() || `exit status ${code}`).split('\n')[0], messages: [] };
  const messages = [];
  for (const line of stdout.split('\n')) {
    const match = MESSAGE_LINE.exec(line);
    if (match) messages.push({ line: Number(match[1]), column: Number(match[2]), type: match[3], text: match[4] });
  }
  return { failure: '', messages };
}

const errorsOf = (result) => result.messages.filter((m) => m.type === 'error');

// --- Reference checkers ------------------------------------------------------------------------

// One Java start for every page: the checker takes seconds to start.
async function nuFindings(jar, files) {
  const findings = new Map(files.map((file) => [file, { errors: [], others: [], failure: '' }]));
  if (files.length === 0) return findings;
  const { stderr, stdout, failed } = await run('java', ['-jar', jar, '--format', 'json', ...files]);
  let report;
  try {
    report = JSON.parse(stderr || stdout);
  } catch {
    fail(`the Nu checker gave no report: ${failed || stderr.slice(0, 400)}`);
  }
  for (const message of report.messages ?? []) {
    const file = message.url ? decodeURIComponent(new URL(message.url).pathname) : '';
    const entry = findings.get(file);
    if (!entry) continue;
    // A message about a tag that spans lines covers them all: its first line to its last.
    const line = message.lastLine ?? message.firstLine ?? 0;
    const finding = { line, first: message.firstLine ?? line, text: message.message };
    // After a fatal error the checker reports nothing more: the rest of the page is not its to judge.
    if (message.subType === 'fatal') entry.stopLine = line;
    if (message.type === 'error') entry.errors.push(finding);
    else if (message.type === 'non-document-error') entry.failure = message.message;
    else entry.others.push(finding);
  }
  return findings;
}

// One run over the whole folder (it recurses): its start costs a second.
async function csstreeFindings(program, folder, files) {
  const findings = new Map(files.map((file) => [file, { failure: '', findings: [] }]));
  const { code, stdout, stderr, failed } = await run(program, ['--reporter', 'json', folder]);
  let report;
  try {
    report = JSON.parse(stderr.trim() || stdout.trim() || '[]');
  } catch {
    fail(`csstree-validator gave no report: ${failed || stderr.slice(0, 400) || `exit status ${code}`}`);
  }
  for (const finding of report) {
    const entry = findings.get(resolve(folder, finding.name));
    if (entry)
      entry.findings.push({ line: finding.line, property: finding.property ?? '', text: finding.message });
  }
  return findings;
}

// node --check prints "FILE:LINE" as the first line of a syntax error.
async function nodeCheck(file) {
  const { code, stderr } = await run(process.execPath, ['--check', file]);
  if (code === 0) return { accepted: true, line: 0, text: '' };
  const lineMatch = /^.*:(\d+)$/m.exec(stderr);
  const textMatch = /^(\w*Error: .*)$/m.exec(stderr);
  return { accepted: false, line: lineMatch ? Number(lineMatch[1]) : 0, text: textMatch ? textMatch[1] : stderr.trim().split('\n')[0] };
}

// --- Tables ------------------------------------------------------------------------------------

function table(headers, rows) {
  const widths = headers.map((header, i) => Math.max(header.length, ...rows.map((row) => String(row[i]).length)));
  const format = (cells) => cells.map((cell, i) => {
    const text = String(cell);
    return typeof cell === 'number' ? text.padStart(widths[i]) : text.padEnd(widths[i]);
  }).join('  ').trimEnd();
  const lines = [format(headers), widths.map((w) => '-'.repeat(w)).join('  ')];
  for (const row of rows) lines.push(format(row));
  return lines.join('\n');
}

const percent = (part, whole) => (whole === 0 ? 100 : (100 * part) / whole);
const shownPercent = (value) => `${value.toFixed(1)} %`;
const lineList = (lines, limit = 6) => {
  const unique = [...new Set(lines)].sort((a, b) => a - b);
  return unique.length === 0 ? '-' : unique.slice(0, limit).join(',') + (unique.length > limit ? ',...' : '');
};

function targetLine(met, text) {
  return `${met ? 'met   ' : 'MISSED'}  ${text}`;
}

// --- HTML --------------------------------------------------------------------------------------

const EXPECTATION = /<!--\s*expect-error:\s*(\d+)\s*-->/;

// True when `line` is at most LINE_SLACK from a finding's lines.
const within = (findings, line) => findings.some((f) => line >= f.first - LINE_SLACK && line <= f.line + LINE_SLACK);
const unique = (lines) => [...new Set(lines)];

// The figures of one page, added up per category and over the corpus.
function pageFigures(nu, our, lineCount, rulePage) {
  // One entry per line of the Nu checker's errors, with the widest span reported there.
  const nuErrors = [...new Map(nu.errors.map((e) => [e.line, e])).values()];
  const nuAll = [...nu.errors, ...nu.others];
  const ourErrorLines = unique(errorsOf(our).map((m) => m.line));
  const nuValid = nuErrors.length === 0;
  const judged = nu.stopLine ? ourErrorLines.filter((line) => line <= nu.stopLine + LINE_SLACK) : ourErrorLines;
  const flaggedHere = nuErrors.filter((e) => ourErrorLines.some((line) => within([e], line))).length;
  const extraWarnings = nuValid
    ? our.messages.filter((m) => m.type === 'warning' && !within(nuAll, m.line)).length : 0;
  return {
    pages: 1,
    agreeing: (nuErrors.length > 0) === (ourErrorLines.length > 0) ? 1 : 0,
    nuErrorLines: nuErrors.length,
    flagged: flaggedHere,
    ruleNuErrorLines: rulePage ? nuErrors.length : 0,
    ruleFlagged: rulePage ? flaggedHere : 0,
    ourErrorLines: judged.length,
    confirmed: judged.filter((line) => within(nuAll, line)).length,
    falseErrorPages: nuValid && ourErrorLines.length > 0 ? 1 : 0,
    validLines: nuValid ? lineCount : 0,
    extraWarnings,
  };
}

function addFigures(total, figures) {
  for (const [key, value] of Object.entries(figures)) total[key] = (total[key] ?? 0) + value;
  return total;
}

const perThousand = (count, lines) => (lines === 0 ? 0 : (1000 * count) / lines);

function categoryRow(name, f) {
  return [name, f.pages, shownPercent(percent(f.agreeing, f.pages)), `${f.flagged}/${f.nuErrorLines}`,
          shownPercent(percent(f.flagged, f.nuErrorLines)), `${f.confirmed}/${f.ourErrorLines}`,
          shownPercent(percent(f.confirmed, f.ourErrorLines)), f.falseErrorPages, f.extraWarnings,
          perThousand(f.extraWarnings, f.validLines).toFixed(2)];
}

// The corpus paths of the copied files: the first column of SOURCES.
function copiedPaths(corpus) {
  let text = '';
  try {
    text = readFileSync(join(corpus, 'SOURCES'), 'utf8');
  } catch {
    return new Set();
  }
  return new Set(text.split('\n').filter((line) => line && !line.startsWith('#')).map((line) => line.split('\t')[0]));
}

async function compareHtml(options, jar) {
  const root = join(options.corpus, 'html');
  const copied = copiedPaths(options.corpus);
  const files = filesUnder(root, HTML_EXTENSIONS);
  const [reference, ours] = await Promise.all([
    nuFindings(jar, files),
    mapPooled(files, options.jobs, (file) => engineMessages(options.engine, file)),
  ]);
  const rows = [];
  const rules = [];
  const categories = new Map();
  const total = {};
  const written = {};
  const failed = [];
  const falseErrorPages = [];
  const corpusFaults = [];
  files.forEach((file, i) => {
    const name = relative(root, file);
    const category = name.includes('/') ? name.slice(0, name.indexOf('/')) : '.';
    const nu = reference.get(file);
    const our = ours[i];
    const text = readFileSync(file, 'utf8');
    const expectation = EXPECTATION.exec(text.split('\n', 1)[0]);
    const ourErrors = errorsOf(our);
    const figures = nu.failure || our.failure ? null : pageFigures(nu, our, text.split('\n').length, Boolean(expectation));
    rows.push([name, nu.failure ? 'failed' : nu.errors.length, our.failure ? 'failed' : ourErrors.length,
               nu.failure ? '?' : nu.errors.length ? 'errors' : 'valid', our.failure ? '?' : ourErrors.length ? 'errors' : 'valid',
               figures ? (figures.agreeing ? 'yes' : 'NO') : 'n/a',
               figures ? `${figures.flagged}/${figures.nuErrorLines}` : '', figures ? `${figures.confirmed}/${figures.ourErrorLines}` : '']);
    if (!figures) {
      failed.push(name);
      return;
    }
    if (figures.falseErrorPages) falseErrorPages.push(name);
    addFigures(total, figures);
    categories.set(category, addFigures(categories.get(category) ?? {}, figures));
    if (!expectation && !copied.has(`html/${name}`)) addFigures(written, figures);

    if (expectation) {
      const expected = Number(expectation[1]);
      const nuLines = nu.errors.map((e) => e.line);
      const ourLines = ourErrors.map((m) => m.line);
      if (!nuLines.includes(expected) || nuLines.some((line) => line !== expected)) corpusFaults.push(name);
      rules.push({ name, expected, nuLines, ourLines, right: ourLines.includes(expected) });
    }
  });
  console.log('HTML: the Nu checker and our engine, page by page (errors only)\n');
  console.log(table(['page', 'Nu errors', 'our errors', 'Nu verdict', 'our verdict', 'agree', 'its lines we flag',
                     'our lines it has'], rows));

  console.log('\nHTML rule pages: an error expected at the line named in the page\'s first line\n');
  console.log(table(['page', 'expected line', 'Nu error lines', 'our error lines', 'right'],
                    rules.map((r) => [r.name, r.expected, lineList(r.nuLines), lineList(r.ourLines), r.right ? 'yes' : 'NO'])));

  console.log(`\nHTML by category (lines match within ${LINE_SLACK}; warnings counted on pages the Nu checker finds valid)\n`);
  const categoryRows = [...categories].sort(([a], [b]) => a.localeCompare(b)).map(([name, f]) => categoryRow(name, f));
  if (written.pages) categoryRows.push(categoryRow('hand-written pages', written));
  categoryRows.push(categoryRow('all pages', total));
  console.log(table(['category', 'pages', 'verdicts agree', 'Nu error lines flagged', 'recall', 'our error lines Nu has',
                     'precision', 'errors on valid pages', 'extra warnings', 'per 1,000 lines'], categoryRows));

  const agreement = percent(total.agreeing ?? 0, total.pages ?? 0);
  const recall = percent(total.flagged ?? 0, total.nuErrorLines ?? 0);
  const writtenRecall = percent(written.flagged ?? 0, written.nuErrorLines ?? 0);
  const ruleRecall = percent(total.ruleFlagged ?? 0, total.ruleNuErrorLines ?? 0);
  const precision = percent(total.confirmed ?? 0, total.ourErrorLines ?? 0);
  const extra = perThousand(total.extraWarnings ?? 0, total.validLines ?? 0);
  const rulesRight = rules.filter((r) => r.right).length;
  const checks = [
    [agreement >= TARGETS.htmlAgreement,
     `HTML verdict agreement: ${total.agreeing ?? 0} of ${total.pages ?? 0} pages, ${shownPercent(agreement)} (target >= ${TARGETS.htmlAgreement} %)`],
    [recall >= TARGETS.htmlRecall,
     `HTML error lines of the Nu checker we flag, all pages: ${total.flagged ?? 0} of ${total.nuErrorLines ?? 0}, ${shownPercent(recall)} (target >= ${TARGETS.htmlRecall} %)`],
    [writtenRecall >= TARGETS.htmlWrittenRecall,
     `HTML error lines of the Nu checker we flag, hand-written pages: ${written.flagged ?? 0} of ${written.nuErrorLines ?? 0}, ${shownPercent(writtenRecall)} (target >= ${TARGETS.htmlWrittenRecall} %)`],
    [ruleRecall >= TARGETS.htmlRuleRecall,
     `HTML error lines of the Nu checker we flag, rule pages: ${total.ruleFlagged ?? 0} of ${total.ruleNuErrorLines ?? 0}, ${shownPercent(ruleRecall)} (target >= ${TARGETS.htmlRuleRecall} %)`],
    [precision >= TARGETS.htmlPrecision,
     `HTML error lines of ours where the Nu checker reports something: ${total.confirmed ?? 0} of ${total.ourErrorLines ?? 0}, ${shownPercent(precision)} (target >= ${TARGETS.htmlPrecision} %)`],
    [falseErrorPages.length <= TARGETS.htmlFalseErrors,
     `HTML pages the Nu checker finds valid where we report errors: ${falseErrorPages.length} (target ${TARGETS.htmlFalseErrors})` +
       (falseErrorPages.length ? `: ${falseErrorPages.join(', ')}` : '')],
    [extra <= TARGETS.htmlExtraWarnings,
     `HTML warnings of ours where the Nu checker is silent, on the pages it finds valid: ${total.extraWarnings ?? 0} in ${total.validLines ?? 0} lines, ${extra.toFixed(2)} per 1,000 (target <= ${TARGETS.htmlExtraWarnings})`],
    [failed.length === 0, `HTML pages that could not be compared: ${failed.length}` + (failed.length ? `: ${failed.join(', ')}` : '')],
  ];
  const summary = { lines: checks.map(([met, text]) => targetLine(met, text)), met: checks.every(([met]) => met) };
  summary.lines.push(`note    HTML rule pages with our error at exactly the expected line: ${rulesRight} of ${rules.length}`);
  if (corpusFaults.length)
    summary.lines.push(`note    rule pages where the Nu checker's errors are not exactly at the expected line (fix the page): ${corpusFaults.join(', ')}`);
  return summary;
}

// --- CSS ---------------------------------------------------------------------------------------

async function compareCss(options, csstree) {
  const folder = join(options.corpus, 'css');
  const files = filesUnder(folder, CSS_EXTENSIONS);
  const [reference, ours] = await Promise.all([
    csstreeFindings(csstree, folder, files),
    mapPooled(files, options.jobs, (file) => engineMessages(options.engine, file)),
  ]);
  const rows = [];
  let findings = 0;
  let found = 0;
  let falseOnValid = 0;
  let unusable = 0;
  files.forEach((file, i) => {
    const name = relative(join(options.corpus, 'css'), file);
    const theirs = reference.get(file);
    const our = ours[i];
    if (our.failure) {
      ++unusable;
      rows.push([name, theirs.findings.length, '', '', 'failed', '', our.failure]);
      return;
    }
    const propertyFindings = theirs.findings.filter((f) => f.property);
    // A warning counts as found: vendor extensions are warnings by design.
    const ourLines = new Set(our.messages.filter((m) => m.type === 'error' || m.type === 'warning').map((m) => m.line));
    const foundHere = propertyFindings.filter((f) => ourLines.has(f.line)).length;
    const theirLines = new Set(theirs.findings.map((f) => f.line));
    const extra = errorsOf(our).filter((m) => !theirLines.has(m.line));
    findings += propertyFindings.length;
    found += foundHere;
    if (theirs.findings.length === 0) falseOnValid += errorsOf(our).length;
    rows.push([name, propertyFindings.length, theirs.findings.length - propertyFindings.length, foundHere,
               errorsOf(our).length, extra.length, lineList(extra.map((m) => m.line))]);
  });
  console.log('\nCSS: csstree-validator and our engine, sheet by sheet\n');
  console.log(table(['sheet', 'its property findings', 'its other findings', 'found by us (same line)', 'our errors',
                     'our errors it lacks', 'at lines'], rows));
  const share = percent(found, findings);
  const lines = [
    targetLine(share >= TARGETS.cssFound,
               `CSS property findings we report at the same line: ${found} of ${findings}, ${shownPercent(share)} (target >= ${TARGETS.cssFound} %)`),
    targetLine(falseOnValid === 0, `CSS errors of ours on sheets csstree-validator finds valid: ${falseOnValid} (target 0)`),
  ];
  if (unusable) lines.push(targetLine(false, `CSS sheets that could not be compared: ${unusable}`));
  return { lines, met: share >= TARGETS.cssFound && falseOnValid === 0 && unusable === 0 };
}

// --- JavaScript --------------------------------------------------------------------------------

async function compareScripts(options) {
  const files = filesUnder(join(options.corpus, 'js'), SCRIPT_EXTENSIONS);
  const [reference, ours] = await Promise.all([
    mapPooled(files, options.jobs, nodeCheck),
    mapPooled(files, options.jobs, (file) => engineMessages(options.engine, file)),
  ]);
  const rows = [];
  let rejected = 0;
  let rejectedFound = 0;
  let accepted = 0;
  let acceptedClean = 0;
  files.forEach((file, i) => {
    const name = relative(join(options.corpus, 'js'), file);
    const node = reference[i];
    const our = ours[i];
    const ourLines = errorsOf(our).map((m) => m.line);
    let agree;
    if (node.accepted) {
      ++accepted;
      agree = !our.failure && ourLines.length === 0;
      acceptedClean += agree ? 1 : 0;
    } else {
      ++rejected;
      agree = !our.failure && ourLines.includes(node.line);
      rejectedFound += agree ? 1 : 0;
    }
    rows.push([name, node.accepted ? 'accepted' : `error at ${node.line}`,
               our.failure ? 'failed' : ourLines.length ? `errors at ${lineList(ourLines)}` : 'no error', agree ? 'yes' : 'NO']);
  });
  console.log('\nJavaScript: node --check and our engine, file by file\n');
  console.log(table(['file', 'node --check', 'ours', 'agree'], rows));
  const lines = [
    targetLine(rejectedFound === rejected, `JavaScript files node rejects where we give an error at its line: ${rejectedFound} of ${rejected} (target all)`),
    targetLine(acceptedClean === accepted, `JavaScript files node accepts where we give no error: ${acceptedClean} of ${accepted} (target all)`),
  ];
  return { lines, met: rejectedFound === rejected && acceptedClean === accepted };
}

// --- Main --------------------------------------------------------------------------------------

const options = parseArguments(process.argv.slice(2));
const jar = join(options.tools, 'node_modules/vnu-jar/build/dist/vnu.jar');
const csstree = join(options.tools, 'node_modules/.bin/csstree-validator');
for (const [what, path] of [['the engine tool', options.engine], ['the Nu checker', jar], ['csstree-validator', csstree], ['the corpus', options.corpus]]) {
  try {
    statSync(path);
  } catch {
    fail(`${what} is missing: ${path}`);
  }
}

const html = await compareHtml(options, jar);
const css = await compareCss(options, csstree);
const scripts = await compareScripts(options);

console.log('\nWhere it stands\n');
for (const part of [html, css, scripts])
  for (const line of part.lines) console.log(line);
const met = html.met && css.met && scripts.met;
console.log(met ? '\nEvery target is met.' : '\nSome targets are missed.');
process.exit(met ? 0 : 1);
