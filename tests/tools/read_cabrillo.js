// Reads a Cabrillo file with the npm package cabrillo (its cabrilloToObject) and prints the
// tags it found in the header, one per line in the file's order, then "QSO n" with the number
// of QSO lines it read. The parser keeps START-OF-LOG as the version it names (printed as
// "START-OF-LOG 3.0") and END-OF-LOG not at all. A file it cannot read ends with the parser's message and exit code 1.
'use strict';

const fs = require('fs');
const path = require('path');

const { cabrilloToObject } = require(path.join(__dirname, 'node_modules', 'cabrillo'));

const file = process.argv[2];
// The parser splits lines at LF: the CR of each line end is taken off first.
const text = fs.readFileSync(file).toString('latin1').replace(/\r\n/g, '\n');
let log;
try {
    log = cabrilloToObject(text);
} catch (error) {
    console.error(`cabrillo refused ${file}: ${error.message}`);
    process.exit(1);
}
for (const tag of Object.keys(log)) {
    if (tag === 'CABRILLO-VERSION') {
        console.log(`START-OF-LOG ${log[tag]}`);
    } else if (tag !== 'QSO') {
        console.log(tag);
    }
}
console.log(`QSO ${(log.QSO || []).length}`);
