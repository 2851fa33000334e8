// Reads an ADIF file with the strict tcadif parser and prints one line per record:
// CALL|QSO_DATE|TIME_ON|BAND|MODE|RST_SENT|RST_RCVD|GRIDSQUARE, or the fields named by the
// second argument (comma-separated, say CALL,FREQ). A file the parser refuses ends with the
// parser's message and exit code 1.
'use strict';

const fs = require('fs');
const path = require('path');

const { ADIF } = require(path.join(__dirname, 'node_modules', 'tcadif'));

const file = process.argv[2];
// One byte one character, as the field lengths count bytes.
const text = fs.readFileSync(file).toString('latin1');
let adif;
try {
    adif = ADIF.parse(text).toObject();
} catch (error) {
    console.error(`tcadif refused ${file}: ${error.message}`);
    process.exit(1);
}
const fields = process.argv[3] ? process.argv[3].split(',')
    : ['CALL', 'QSO_DATE', 'TIME_ON', 'BAND', 'MODE', 'RST_SENT', 'RST_RCVD', 'GRIDSQUARE'];
for (const qso of adif.qsos) {
    console.log(fields.map(name => qso[name] ?? '').join('|'));
}
