#!/usr/bin/env node
// Writes engine/css/CssData.cpp: the CSS properties, named value types, units and
// at-rules (with their descriptors) of the mdn-data package pinned in
// package.json, plus the corrections below.
//
// Regenerate: cd scripts/css-data && npm ci && node generate.js

'use strict';

const fs = require('fs');
const path = require('path');

const dataDir = path.join(__dirname, 'node_modules', 'mdn-data', 'css');
const read = (name) => JSON.parse(fs.readFileSync(path.join(dataDir, name), 'utf8'));
const version = JSON.parse(fs.readFileSync(path.join(__dirname, 'node_modules', 'mdn-data', 'package.json'))).version;

// Corrections and additions to the data. A syntax that starts with "|" extends
// the one in the data; any other replaces it (or adds a name the data lacks).
// Most of them keep long-deployed legacy and vendor forms from being reported
// as errors, since style sheets in the wild still carry them.
const propertyPatches = {
    // Old vendor and IE names still common in real style sheets.
    '-moz-background-clip': 'padding | border',
    '-moz-border-radius-bottomleft': "<'border-bottom-left-radius'>",
    '-moz-border-radius-bottomright': "<'border-bottom-right-radius'>",
    '-moz-border-radius-topleft': "<'border-top-left-radius'>",
    '-moz-border-radius-topright': "<'border-top-right-radius'>",
    '-moz-osx-font-smoothing': 'auto | grayscale',
    '-moz-user-select': 'none | text | all | -moz-none',
    '-ms-flex-align': 'start | end | center | baseline | stretch',
    '-ms-flex-item-align': 'auto | start | end | center | baseline | stretch',
    '-ms-flex-line-pack': 'start | end | center | justify | distribute | stretch',
    '-ms-flex-negative': "<'flex-shrink'>",
    '-ms-flex-pack': 'start | end | center | justify | distribute',
    '-ms-flex-order': '<integer>',
    '-ms-flex-positive': "<'flex-grow'>",
    '-ms-flex-preferred-size': "<'flex-basis'>",
    '-ms-interpolation-mode': 'nearest-neighbor | bicubic',
    '-ms-grid-column-align': 'start | end | center | stretch',
    '-ms-grid-row-align': 'start | end | center | stretch',
    '-webkit-background-clip': '[ <visual-box> | border | padding | content | text ]#',
    '-webkit-column-break-after': 'always | auto | avoid',
    '-webkit-column-break-before': 'always | auto | avoid',
    '-webkit-column-break-inside': 'always | auto | avoid',
    '-webkit-font-smoothing': 'auto | none | antialiased | subpixel-antialiased',
    '-webkit-print-color-adjust': 'economy | exact',
    '-webkit-text-security': 'none | circle | disc | square',
    '-webkit-user-drag': 'none | element | auto',
    '-webkit-user-select': 'auto | none | text | all',
    'behavior': '<url>+',
    // Keywords of SVG presentation attributes, used as properties.
    'alignment-baseline': 'auto | baseline | before-edge | text-before-edge | middle | central | after-edge | ' +
        'text-after-edge | ideographic | alphabetic | hanging | mathematical',
    'baseline-shift': 'baseline | sub | super | <svg-length>',
    'dominant-baseline': 'auto | use-script | no-change | reset-size | ideographic | alphabetic | hanging | ' +
        'mathematical | central | middle | text-after-edge | text-before-edge',
    'fill-opacity': '<number-zero-one> | <percentage>',
    'glyph-orientation-horizontal': '<angle>',
    'glyph-orientation-vertical': '<angle>',
    'kerning': 'auto | <svg-length>',
    'stroke-dasharray': 'none | [ <svg-length>+ ]#',
    'stroke-dashoffset': '<svg-length>',
    'stroke-linejoin': 'miter | round | bevel',
    'stroke-miterlimit': '<number-one-or-greater>',
    'stroke-width': '<svg-length>',
    'writing-mode': '| <svg-writing-mode>',
    'image-rendering': '| optimizeSpeed | optimizeQuality | <-non-standard-image-rendering>',
    // Legacy keywords browsers still accept.
    'cursor': '[ [ <url> [ <x> <y> ]? , ]* [ auto | default | none | context-menu | help | pointer | progress | ' +
        'wait | cell | crosshair | text | vertical-text | alias | copy | move | no-drop | not-allowed | e-resize | ' +
        'n-resize | ne-resize | nw-resize | s-resize | se-resize | sw-resize | w-resize | ew-resize | ns-resize | ' +
        'nesw-resize | nwse-resize | col-resize | row-resize | all-scroll | zoom-in | zoom-out | grab | grabbing | ' +
        'hand | -webkit-grab | -webkit-grabbing | -webkit-zoom-in | -webkit-zoom-out | -moz-grab | -moz-grabbing | ' +
        '-moz-zoom-in | -moz-zoom-out ] ]',
    'display': '| <-non-standard-display>',
    'position': '| -webkit-sticky',
    'filter': '| <-ms-filter-function-list>',
    'font': '| <-non-standard-font>',
    'letter-spacing': 'normal | <length-percentage>',
    'width': '| stretch | <-non-standard-size>',
    'height': '| stretch | <-non-standard-size>',
    'min-width': '| stretch | <-non-standard-size>',
    'min-height': '| stretch | <-non-standard-size>',
    'max-width': '| stretch | <-non-standard-size>',
    'max-height': '| stretch | <-non-standard-size>',
    'overflow': '| <-non-standard-overflow>',
    'overflow-x': '| <-non-standard-overflow>',
    'overflow-y': '| <-non-standard-overflow>',
    'unicode-bidi': '| -moz-isolate | -moz-isolate-override | -moz-plaintext | -webkit-isolate | ' +
        '-webkit-isolate-override | -webkit-plaintext',
    'container-type': 'normal || [ size | inline-size ]',
    // Speech properties the data leaves out or gets wrong.
    'cue': "<'cue-before'> <'cue-after'>?",
    'cue-after': '<url> <decibel>? | none',
    'cue-before': '<url> <decibel>? | none',
    'pause': "<'pause-before'> <'pause-after'>?",
    'pause-after': '<time> | none | x-weak | weak | medium | strong | x-strong',
    'pause-before': '<time> | none | x-weak | weak | medium | strong | x-strong',
    'speak': 'auto | never | always',
    'voice-family': '[ [ <family-name> | <generic-voice> ] , ]* [ <family-name> | <generic-voice> ] | preserve',
};

const typePatches = {
    'age': 'child | young | old',
    'gender': 'male | female | neutral',
    'generic-voice': '[ <age>? <gender> <integer>? ]',
    'svg-length': '<percentage> | <length> | <number>',
    'svg-writing-mode': 'lr-tb | rl-tb | tb-rl | lr | rl | tb',
    'number-zero-one': '<number [0,1]>',
    'number-one-or-greater': '<number [1,∞]>',
    'x': '<number>',
    'y': '<number>',
    'top': '<length> | auto',
    'right': '<length> | auto',
    'bottom': '<length> | auto',
    'left': '<length> | auto',
    // rect() with commas, as most style sheets write it.
    'shape': 'rect( <top> , <right> , <bottom> , <left> ) | rect( <top> <right> <bottom> <left> )',
    'url': 'url( <string> <url-modifier>* ) | <url-token>',
    'url-modifier': '<ident> | <function-token> <any-value> )',
    'content-list': '[ <string> | contents | <image> | <counter> | <quote> | <target> | <leader()> | <attr()> ]+',
    'intrinsic-size-keyword': 'min-content | max-content | fit-content',
    'paint': 'none | <color> | <url> [ none | <color> ]? | context-fill | context-stroke',
    'cubic-bezier-easing-function': 'ease | ease-in | ease-out | ease-in-out | ' +
        'cubic-bezier( <number [0,1]> , <number> , <number [0,1]> , <number> )',
    'color': '| <-non-standard-color>',
    'gradient': '| <-legacy-gradient>',
    'generic-family': '| <-non-standard-generic-family>',
    '-non-standard-generic-family': '-apple-system | BlinkMacSystemFont',
    '-non-standard-color': '-moz-ButtonDefault | -moz-ButtonHoverFace | -moz-ButtonHoverText | ' +
        '-moz-CellHighlight | -moz-CellHighlightText | -moz-Combobox | -moz-ComboboxText | -moz-Dialog | ' +
        '-moz-DialogText | -moz-dragtargetzone | -moz-EvenTreeRow | -moz-Field | -moz-FieldText | ' +
        '-moz-html-CellHighlight | -moz-html-CellHighlightText | -moz-MenuHover | -moz-MenuHoverText | ' +
        '-moz-MenuBarText | -moz-MenuBarHoverText | -moz-nativehyperlinktext | -moz-OddTreeRow | ' +
        '-moz-win-communicationstext | -moz-win-mediatext | -moz-activehyperlinktext | -moz-default-background-color | ' +
        '-moz-default-color | -moz-hyperlinktext | -moz-visitedhyperlinktext | -webkit-activelink | ' +
        '-webkit-focus-ring-color | -webkit-link | -webkit-text',
    '-non-standard-font': '-apple-system-body | -apple-system-headline | -apple-system-subheadline | ' +
        '-apple-system-caption1 | -apple-system-caption2 | -apple-system-footnote | -apple-system-short-body | ' +
        '-apple-system-short-headline | -apple-system-short-subheadline | -apple-system-short-caption1 | ' +
        '-apple-system-short-footnote | -apple-system-tall-body',
    '-non-standard-image-rendering': 'optimize-contrast | -moz-crisp-edges | -o-crisp-edges | -webkit-optimize-contrast',
    '-non-standard-overflow': 'overlay | -moz-scrollbars-none | -moz-scrollbars-horizontal | ' +
        '-moz-scrollbars-vertical | -moz-hidden-unscrollable',
    '-non-standard-size': 'intrinsic | min-intrinsic | -webkit-fill-available | -webkit-fit-content | ' +
        '-webkit-min-content | -webkit-max-content | -moz-available | -moz-fit-content | -moz-min-content | ' +
        '-moz-max-content',
    '-non-standard-display': '-ms-inline-flexbox | -ms-grid | -ms-inline-grid | -webkit-flex | -webkit-inline-flex | ' +
        '-webkit-box | -webkit-inline-box | -moz-inline-stack | -moz-box | -moz-inline-box',
    // Gradients as browsers shipped them before the standard's "to" keyword.
    '-legacy-gradient': '<-webkit-gradient()> | <-legacy-linear-gradient> | <-legacy-repeating-linear-gradient> | ' +
        '<-legacy-radial-gradient> | <-legacy-repeating-radial-gradient>',
    '-legacy-linear-gradient': '-moz-linear-gradient( <-legacy-linear-gradient-arguments> ) | ' +
        '-webkit-linear-gradient( <-legacy-linear-gradient-arguments> ) | ' +
        '-o-linear-gradient( <-legacy-linear-gradient-arguments> )',
    '-legacy-repeating-linear-gradient': '-moz-repeating-linear-gradient( <-legacy-linear-gradient-arguments> ) | ' +
        '-webkit-repeating-linear-gradient( <-legacy-linear-gradient-arguments> ) | ' +
        '-o-repeating-linear-gradient( <-legacy-linear-gradient-arguments> )',
    '-legacy-linear-gradient-arguments': '[ <angle> | <side-or-corner> ]? , <color-stop-list>',
    '-legacy-radial-gradient': '-moz-radial-gradient( <-legacy-radial-gradient-arguments> ) | ' +
        '-webkit-radial-gradient( <-legacy-radial-gradient-arguments> ) | ' +
        '-o-radial-gradient( <-legacy-radial-gradient-arguments> )',
    '-legacy-repeating-radial-gradient': '-moz-repeating-radial-gradient( <-legacy-radial-gradient-arguments> ) | ' +
        '-webkit-repeating-radial-gradient( <-legacy-radial-gradient-arguments> ) | ' +
        '-o-repeating-radial-gradient( <-legacy-radial-gradient-arguments> )',
    '-legacy-radial-gradient-arguments': '[ <position> , ]? [ [ [ <-legacy-radial-gradient-shape> || ' +
        '<-legacy-radial-gradient-size> ] | [ <length> | <percentage> ]{2} ] , ]? <color-stop-list>',
    '-legacy-radial-gradient-size': 'closest-side | closest-corner | farthest-side | farthest-corner | contain | cover',
    '-legacy-radial-gradient-shape': 'circle | ellipse',
    '-webkit-gradient()': '-webkit-gradient( <-webkit-gradient-type> , <-webkit-gradient-point> ' +
        '[ , <-webkit-gradient-point> | , <-webkit-gradient-radius> , <-webkit-gradient-point> ] ' +
        '[ , <-webkit-gradient-radius> ]? [ , <-webkit-gradient-color-stop> ]* )',
    '-webkit-gradient-color-stop': 'from( <color> ) | color-stop( [ <number-zero-one> | <percentage> ] , <color> ) | ' +
        'to( <color> )',
    '-webkit-gradient-point': '[ left | center | right | <length-percentage> ] ' +
        '[ top | center | bottom | <length-percentage> ]',
    '-webkit-gradient-radius': '<length> | <percentage>',
    '-webkit-gradient-type': 'linear | radial',
    // Old IE filters: filter: alpha(opacity=50). The progid: form is let through by the checker itself.
    '-ms-filter-function-list': '<-ms-filter-function>+',
    '-ms-filter-function': '<ident-token> | <function-token> <any-value>? )',
};

// Descriptors the data leaves out.
const descriptorPatches = {
    '@font-face': {'unicode-range': '<urange>#', 'font-variant': "<'font-variant'>",
                   'font-feature-settings': "<'font-feature-settings'>"},
    '@font-feature-values': {'font-display': 'auto | block | swap | fallback | optional'},
};

// Units by kind; the data's table lacks the kind and many newer units.
const unitKinds = {
    length: ['cap', 'ch', 'cm', 'em', 'ex', 'ic', 'in', 'lh', 'mm', 'pc', 'pt', 'px', 'q', 'rcap', 'rch', 'rem', 'rex',
             'ric', 'rlh', 'vb', 'vh', 'vi', 'vmax', 'vmin', 'vw', 'svb', 'svh', 'svi', 'svmax', 'svmin', 'svw',
             'lvb', 'lvh', 'lvi', 'lvmax', 'lvmin', 'lvw', 'dvb', 'dvh', 'dvi', 'dvmax', 'dvmin', 'dvw', 'cqw', 'cqh',
             'cqi', 'cqb', 'cqmin', 'cqmax'],
    angle: ['deg', 'grad', 'rad', 'turn'],
    time: ['ms', 's'],
    frequency: ['hz', 'khz'],
    resolution: ['dpcm', 'dpi', 'dppx', 'x'],
    flex: ['fr'],
    decibel: ['db'],
    semitones: ['st'],
};
const unitKindIds = Object.keys(unitKinds);

function patched(base, patches) {
    const result = new Map(Object.entries(base).map(([name, entry]) => [name, entry.syntax]));
    for (const [name, syntax] of Object.entries(patches)) {
        if (syntax.startsWith('|') && result.has(name))
            result.set(name, result.get(name) + ' ' + syntax);
        else
            result.set(name, syntax.replace(/^\|\s*/, ''));
    }
    return result;
}

const properties = patched(read('properties.json'), propertyPatches);
const types = patched(Object.assign({}, read('functions.json'), read('syntaxes.json')), typePatches);

for (const [unit] of Object.entries(read('units.json'))) {
    if (!unitKindIds.some((kind) => unitKinds[kind].includes(unit.toLowerCase())))
        throw new Error(`unit ${unit} of the data has no kind here`);
}

const atRules = [];
for (const [name, entry] of Object.entries(read('at-rules.json'))) {
    const descriptors = new Map(Object.entries(entry.descriptors || {}).map(([d, v]) => [d, v.syntax]));
    for (const [d, syntax] of Object.entries(descriptorPatches[name] || {}))
        descriptors.set(d, syntax);
    atRules.push({name: name.slice(1), descriptors});
}
// At-rules the data lacks that style sheets use.
for (const name of ['font-feature-values', 'swash', 'annotation', 'ornaments', 'stylistic', 'styleset',
                    'character-variant', 'top-left-corner', 'top-left', 'top-center', 'top-right',
                    'top-right-corner', 'bottom-left-corner', 'bottom-left', 'bottom-center', 'bottom-right',
                    'bottom-right-corner', 'left-top', 'left-middle', 'left-bottom', 'right-top', 'right-middle',
                    'right-bottom']) {
    if (!atRules.some((rule) => rule.name === name))
        atRules.push({name, descriptors: new Map()});
}

const sorted = (map) => [...map.entries()].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
const literal = (text) => JSON.stringify(text.replace(/\s+/g, ' ').trim());

// Entries packed several to a line where they are short, so the table stays compact.
function packed(entries) {
    const lines = [];
    let line = '   ';
    for (const entry of entries) {
        if (line.length > 3 && line.length + entry.length + 2 > 118) {
            lines.push(line);
            line = '   ';
        }
        line += ' ' + entry + ',';
    }
    if (line.length > 3)
        lines.push(line);
    return lines.join('\n');
}

const descriptorRows = [];
const atRuleRows = [];
for (const rule of atRules.sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const first = descriptorRows.length;
    for (const [d, syntax] of sorted(rule.descriptors))
        descriptorRows.push(`{${literal(d)}, ${literal(syntax)}}`);
    atRuleRows.push(`{${literal(rule.name)}, ${first}, ${descriptorRows.length - first}}`);
}
const unitRows = [];
for (const kind of unitKindIds)
    for (const unit of unitKinds[kind])
        unitRows.push([unit, `{${literal(unit)}, CssUnitKind::k${kind[0].toUpperCase()}${kind.slice(1)}}`]);
unitRows.sort(([a], [b]) => (a < b ? -1 : 1));

const out = `// Generated by scripts/css-data/generate.js from the npm package mdn-data ${version}
// (css/properties.json, syntaxes.json, functions.json, at-rules.json, units.json)
// with the corrections listed in that script. Do not edit by hand; to regenerate:
//     cd scripts/css-data && npm ci && node generate.js

#include "engine/css/CssData.h"\n\n#include <iterator>

namespace CssData {

const NamedSyntax kProperties[] = {
${packed(sorted(properties).map(([name, syntax]) => `{${literal(name)}, ${literal(syntax)}}`))}
};
const size_t kPropertyCount = std::size(kProperties);

const NamedSyntax kTypes[] = {
${packed(sorted(types).map(([name, syntax]) => `{${literal(name)}, ${literal(syntax)}}`))}
};
const size_t kTypeCount = std::size(kTypes);

const NamedSyntax kDescriptors[] = {
${packed(descriptorRows)}
};

const AtRule kAtRules[] = {
${packed(atRuleRows)}
};
const size_t kAtRuleCount = std::size(kAtRules);

const Unit kUnits[] = {
${packed(unitRows.map(([, row]) => row))}
};
const size_t kUnitCount = std::size(kUnits);

} // namespace CssData
`;
const target = path.join(__dirname, '..', '..', 'engine', 'css', 'CssData.cpp');
fs.writeFileSync(target, out);
console.log(`wrote ${target}: ${properties.size} properties, ${types.size} types, ${atRules.length} at-rules`);
