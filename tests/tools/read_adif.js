// Reads an ADIF file with an independent parser and prints one line per record:
// CALL|QSO_DATE|TIME_ON|BAND|MODE|RST_SENT|RST_RCVD|GRIDSQUARE, or the fields named by the
// second argument (comma-separated, say CALL,FREQ). A third argument chooses the parser:
// tcadif (strict, the default) or adif-parser-ts. A second argument that begins with
// "header:" prints the named header fields on one line instead. A file the parser refuses
// ends with the parser's message and exit code 1.
'use strict';

const fs = require('fs');
const path = require('path');

const file = process.argv[2];
const wanted = process.argv[3] || '';
const reader = process.argv[4] || 'tcadif';
// One byte one character, as the field lengths count bytes.
const text = fs.readFileSync(file).toString('latin1');

// The header and the records as objects keyed by upper-case field names.
function parse() {
    if (reader === 'adif-parser-ts') {
        const { AdifParser } = require(path.join(__dirname, 'node_modules', 'adif-parser-ts'));
        const adif = AdifParser.parseAdi(text);
        const upper = (o) => Object.fromEntries(
            Object.entries(o || {}).map(([k, v]) => [k.toUpperCase(), v]));
        return { header: upper(adif.header), qsos: (adif.records || []).map(upper) };
    }
    const { ADIF } = require(path.join(__dirname, 'node_modules', 'tcadif'));
    const adif = ADIF.parse(text).toObject();
    return { header: adif.header || {}, qsos: adif.qsos };
}

let adif;
try {
    adif = parse();
} catch (error) {
    console.error(`${reader} refused ${file}: ${error.message}`);
    process.exit(1);
}
if (wanted.startsWith('header:')) {
    const names = wanted.slice('header:'.length).split(',');
    console.log(names.map(name => adif.header[name] ?? '').join('|'));
} else {
    const fields = wanted ? wanted.split(',')
        : ['CALL', 'QSO_DATE', 'TIME_ON', 'BAND', 'MODE', 'RST_SENT', 'RST_RCVD', 'GRIDSQUARE'];
    for (const qso of adif.qsos) {
        console.log(fields.map(name => qso[name] ?? '').join('|'));
    }
}
