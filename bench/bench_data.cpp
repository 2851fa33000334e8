// Writes the files of a benchmark contest into a directory: an 80-county POWIATY.DAT with
// ten special stations, a callsign database TL_HF.DAT of 3000 lines, the parameter file
// BENCH.PAR (station SP9XYZ, keying on COM1, the F1 message given, the callsign database
// option on) and BENCH.LOG with the
// given number of contacts on 80 m and 40 m, CW and SSB, about one in twenty a duplicate.
// The same seed gives the same files.
//
//     bench_data DIR CONTACTS [F1-TEXT]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "core/qso_record.h"

namespace {

bool WriteText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

std::string CountyCode(int n) {
    return std::string{static_cast<char>('A' + n / 26 % 26), static_cast<char>('A' + n % 26)};
}

std::string CountyFile() {
    std::string text = "[MNOZNIKI]\r\n";
    for (int n = 0; n < 80; ++n) {
        text += CountyCode(n * 7 + 3) + " Powiat " + std::to_string(n + 1) + "\r\n";
    }
    text += "[ZNAKISPEC]\r\n";
    for (int n = 0; n < 10; ++n) {
        char line[32];
        std::snprintf(line, sizeof line, "SN%dSPC        %d\r\n", n, 2 + n % 3);
        text += line;
    }
    return text;
}

std::string RandomCall(std::mt19937& random) {
    static const char* const prefixes[] = {"SP", "SQ", "SO", "SN", "DL", "OK", "OM", "SP"};
    std::string call = prefixes[random() % 8];
    call += static_cast<char>('0' + random() % 10);
    for (int k = 0; k < 2 + static_cast<int>(random() % 2); ++k) {
        call += static_cast<char>('A' + random() % 26);
    }
    return call;
}

std::string Database(std::mt19937& random) {
    std::string text;
    for (int n = 0; n < 3000; ++n) {
        std::string line = RandomCall(random);
        line.resize(15, ' ');
        line += CountyCode(static_cast<int>(random() % 80) * 7 + 3);
        text += line + "\r\n";
    }
    return text;
}

std::string ParamFile(const std::string& f1) {
    std::string text;
    for (const char* line : {"SP9XYZ", "599", "JAN KOWALSKI", "KRAKOW", "KRAKOW", "KSO", "1020",
                             "KN09XX"}) {
        text += std::string(line) + "\r\n";
    }
    const std::string messages[10] = {f1,     "5NN %3", "TU SP9XYZ", "SP9XYZ", "%1 5NN %3",
                                      "QRZ ? SP9XYZ", "RST?", "?", "SRI QSO B4 ", "%1"};
    for (const std::string& message : messages) {
        text += message + "\r\n";
    }
    // The working time, then the callsign database option: on.
    return text + "0\r\nTRUE\r\n";
}

template <std::size_t N> void Put(LenStr<N>& field, const std::string& text) { field = text; }

std::string Log(int contacts, std::mt19937& random) {
    std::string bytes;
    std::string calls[64];
    for (int i = 1; i <= contacts; ++i) {
        QsoRecord record{};
        record.serial = SerialText(static_cast<unsigned>(i));
        Put(record.date, "221226");
        char time[8];
        std::snprintf(time, sizeof time, "%02d%02d", 7 + i / 600 % 10, i / 10 % 60);
        Put(record.time, time);
        const bool fortyMetres = random() % 2 == 0;
        Put(record.band, fortyMetres ? "40 " : "80 ");
        // About one contact in twenty repeats a recent call: a duplicate when band and mode
        // agree as well.
        std::string call = RandomCall(random);
        if (i > 64 && random() % 20 == 0) {
            call = calls[random() % 64];
        }
        calls[i % 64] = call;
        Put(record.call, call);
        const bool cw = random() % 3 != 0;
        Put(record.rstSent, cw ? "599" : "59 ");
        Put(record.rstReceived, cw ? "599" : "59 ");
        if (call[0] == 'S') {
            Put(record.exchange, CountyCode(static_cast<int>(random() % 80) * 7 + 3) +
                                     (random() % 10 == 0 ? "/P" : ""));
        } else {
            char serial[8];
            std::snprintf(serial, sizeof serial, "%03d", static_cast<int>(random() % 900 + 1));
            Put(record.exchange, serial);
        }
        Put(record.mode, cw ? "C" : "S");
        record.SetPoints(1);
        bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIR CONTACTS [F1-TEXT]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const int contacts = std::atoi(argv[2]);
    const std::string f1 = argc > 3 ? argv[3] : "CQ TEST SP9XYZ SP9XYZ";
    std::mt19937 random(20261222);
    const bool ok = WriteText(dir + "/POWIATY.DAT", CountyFile()) &&
                    WriteText(dir + "/TL_HF.DAT", Database(random)) &&
                    WriteText(dir + "/BENCH.PAR", ParamFile(f1)) &&
                    WriteText(dir + "/BENCH.LOG", Log(contacts, random));
    return ok ? 0 : 1;
}
