#!/usr/bin/env node
// Compares the engine's findings with reference checkers over the corpus in
// tests/accuracy/corpus and prints one table per language with its totals:
//   HTML        the Nu checker (verdict per page, and the rule pages' lines)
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

// The figures a run must reach.
const TARGETS = {
  htmlAgreement: 95, // % of pages whose verdict (errors or none) matches the Nu checker's
  cssFound: 90,      // % of csstree-validator's property findings we report at the same line
};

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
  const findings = new Map(files.map((file) => [file, { errors: [], failure: '' }]));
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
    if (message.type === 'error') entry.errors.push({ line: message.lastLine ?? message.firstLine ?? 0, text: message.message });
    else if (message.type === 'non-document-error') entry.failure = message.message;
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

async function compareHtml(options, jar) {
  const files = filesUnder(join(options.corpus, 'html'), HTML_EXTENSIONS);
  const [reference, ours] = await Promise.all([
    nuFindings(jar, files),
    mapPooled(files, options.jobs, (file) => engineMessages(options.engine, file)),
  ]);
  const rows = [];
  const rules = [];
  let agreeing = 0;
  let checked = 0;
  const falseErrorPages = [];
  const corpusFaults = [];
  files.forEach((file, i) => {
    const name = relative(join(options.corpus, 'html'), file);
    const nu = reference.get(file);
    const our = ours[i];
    const ourErrors = errorsOf(our);
    const nuInvalid = nu.errors.length > 0;
    const ourInvalid = ourErrors.length > 0;
    const usable = !nu.failure && !our.failure;
    const agree = usable && nuInvalid === ourInvalid;
    if (usable) {
      ++checked;
      agreeing += agree ? 1 : 0;
      if (!nuInvalid && ourInvalid) falseErrorPages.push(name);
    }
    rows.push([name, nu.failure ? 'failed' : nu.errors.length, our.failure ? 'failed' : ourErrors.length,
               nu.failure ? '?' : nuInvalid ? 'errors' : 'valid', our.failure ? '?' : ourInvalid ? 'errors' : 'valid',
               usable ? (agree ? 'yes' : 'NO') : 'n/a']);

    const expectation = EXPECTATION.exec(readFileSync(file, 'utf8').split('\n', 1)[0]);
    if (expectation) {
      const expected = Number(expectation[1]);
      const nuLines = nu.errors.map((e) => e.line);
      const ourLines = ourErrors.map((m) => m.line);
      const right = !our.failure && ourLines.includes(expected);
      if (!nuLines.includes(expected) || nuLines.some((line) => line !== expected)) corpusFaults.push(name);
      rules.push({ name, expected, nuLines, ourLines, right, failure: our.failure });
    }
  });
  console.log('HTML: the Nu checker and our engine, page by page (errors only)\n');
  console.log(table(['page', 'Nu errors', 'our errors', 'Nu verdict', 'our verdict', 'agree'], rows));

  console.log('\nHTML rule pages: an error expected at the line named in the page\'s first line\n');
  console.log(table(['page', 'expected line', 'Nu error lines', 'our error lines', 'right'],
                    rules.map((r) => [r.name, r.expected, lineList(r.nuLines), r.failure ? 'failed' : lineList(r.ourLines), r.right ? 'yes' : 'NO'])));

  const agreement = percent(agreeing, checked);
  const rulesRight = rules.filter((r) => r.right).length;
  const summary = {
    lines: [
      targetLine(agreement >= TARGETS.htmlAgreement,
                 `HTML verdict agreement: ${agreeing} of ${checked} pages, ${shownPercent(agreement)} (target >= ${TARGETS.htmlAgreement} %)`),
      targetLine(falseErrorPages.length === 0,
                 `HTML pages the Nu checker finds valid where we report errors: ${falseErrorPages.length} (target 0)` +
                 (falseErrorPages.length ? `: ${falseErrorPages.join(', ')}` : '')),
      targetLine(rulesRight === rules.length, `HTML rule pages with our error at the expected line: ${rulesRight} of ${rules.length} (target all)`),
    ],
    met: agreement >= TARGETS.htmlAgreement && falseErrorPages.length === 0 && rulesRight === rules.length && checked === files.length,
  };
  if (checked !== files.length) summary.lines.push(targetLine(false, `HTML pages that could not be compared: ${files.length - checked}`));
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
