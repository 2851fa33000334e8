#!/usr/bin/env python3
"""Reads a Cabrillo file with the Cabrillo reader of trustedqsl's library (libtqsllib, opened
with ctypes: Debian's trustedqsl package ships no header) and prints one line per contact,
CALL|FREQ|BAND|MODE|QSO_DATE|TIME_ON. The contest TALMIR is unknown to the library's own
table, so it is mapped first: the call worked is field 8 of a QSO line, as in most HF
contests. A file the library refuses ends with its message and exit code 1; a missing
library with exit code 2. The library makes its directory of state where TQSLDIR names (the
callers give it a temporary one)."""
import ctypes
import os
import sys

LIBRARY = os.environ.get("TQSL_LIBRARY", "/usr/lib/trustedqsl/libtqsllib.so")
NO_ERROR, EOF, EOR = 0, 1, 6
HF = 0
CALL_FIELD = 8


class Field(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char * 65), ("value", ctypes.c_char * 41)]


def main():
    try:
        lib = ctypes.CDLL(LIBRARY)
    except OSError as error:
        print(f"trustedqsl's library cannot be opened: {error}", file=sys.stderr)
        return 2
    lib.tqsl_cabrilloGetError.restype = ctypes.c_char_p
    # The library keeps its state under TQSLDIR (else ~/.tqsl): a directory of the caller's.
    if lib.tqsl_init() != 0:
        print("trustedqsl's library does not start (tqsl_init)", file=sys.stderr)
        return 1
    lib.tqsl_getErrorString.restype = ctypes.c_char_p
    if lib.tqsl_setCabrilloMapEntry(b"TALMIR", CALL_FIELD, HF) != 0:
        print("trustedqsl refused the contest's map entry", file=sys.stderr)
        return 1
    cab = ctypes.c_void_p()
    if lib.tqsl_beginCabrillo(ctypes.byref(cab), sys.argv[1].encode()) != 0:
        print(f"trustedqsl refused {sys.argv[1]}: {lib.tqsl_getErrorString().decode()}",
              file=sys.stderr)
        return 1
    names = ["CALL", "FREQ", "BAND", "MODE", "QSO_DATE", "TIME_ON"]
    record = {}
    status = 0
    while True:
        field = Field()
        err = ctypes.c_int(NO_ERROR)
        if lib.tqsl_getCabrilloField(cab, ctypes.byref(field), ctypes.byref(err)) != 0:
            line = ctypes.c_int(0)
            lib.tqsl_getCabrilloLine(cab, ctypes.byref(line))
            cab_error = ctypes.c_int.in_dll(lib, "tQSL_Cabrillo_Error").value
            print(f"trustedqsl refused line {line.value}: "
                  f"{lib.tqsl_cabrilloGetError(cab_error).decode()}", file=sys.stderr)
            status = 1
            break
        if err.value == EOF:
            break
        record[field.name.decode()] = field.value.decode("latin-1")
        if err.value == EOR:
            print("|".join(record.get(name, "") for name in names))
            record = {}
    lib.tqsl_endCabrillo(ctypes.byref(cab))
    return status


if __name__ == "__main__":
    sys.exit(main())
