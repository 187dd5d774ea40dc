#pragma once
// A demo installation of the chain: the thirteen store databases and the support database,
// created with the embedded engine in one folder, filled with made-up data that exercises the
// whole program, and the dbconfig.ini that names them.
//
// Layout (all names lower case: the program compares the head store's path in lower case):
//     FOLDER/dbconfig.ini                      section DB, every key with its file's absolute path
//     FOLDER/dados/zeph.fdb                    VORTA, the head store
//     FOLDER/dados/zephsuporte.fdb             SUPORTE, the support database
//     FOLDER/lojas/<store>/dados/zeph.fdb      the other twelve stores (KARVEL in "telurai")
//
// The stores share the product catalogue (codes, names, classes, tax codes) and differ in prices,
// stock, calculation records, sales and arrivals.
//
// On a Firebird server (DemoOptions::server) the databases are created through the server, one
// attachment per database and writer, in one folder of the server's machine that the server may
// write in (it makes no folders): SERVER:FOLDER/suporte.fdb, SERVER:FOLDER/vorta.fdb and one file
// per store named by its dbconfig.ini key in lower case; dbconfig.ini names them as
// "host/port:path" and still goes into the local folder. The data come from a seed through a fixed
// generator: the same seed, size and date give the same rows on every machine. Every date is
// counted back from `today` (sales of the last 400 days, arrivals, calculations), so the footer's
// 30, 90 and 366-day windows all have sales.
//
// Every installation, whatever its size and seed, has the showcase families (showcaseFamilies()):
// one product per case that the pricing rules tell apart, each with the data that shows it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace pravec::demo {

struct DemoSize {
    int products = 0;    // normal products (families) in the shared catalogue
    int salesLines = 0;  // sales lines of all the stores together

    // A few hundred products and some thousand sales lines, made in seconds: for tests.
    static DemoSize small() { return {300, 6000}; }
    // A hundred thousand products and a million sales lines: for benchmarks.
    static DemoSize large() { return {100000, 1000000}; }
};

struct DemoOptions {
    // The user who holds the four rights in Propriedade, and who logs in to the server. No
    // password is stored: the embedded engine opens the files with any.
    std::string userName = "DEMO";
    // "host/port" (or "host") of a running Firebird server, empty for the embedded engine; the
    // absolute folder of the server's machine where the databases go; the user's password on it.
    std::string server;
    std::string serverFolder;
    std::string password;
    // The day the dates are counted back from.
    platform::Date today = platform::today();

    // How the databases are written at the same time. The embedded engine serialises much of
    // its work within one process, so threads gain little beyond four; worker processes, one
    // database each, scale with the cores. Processes are forked from this one: only for a
    // program that has not used the Firebird client yet and runs no other thread (the command).
    enum class Workers { Threads, Processes };
    Workers workers = Workers::Threads;
    // Databases written at the same time; 0: four threads, or one process per core.
    int parallel = 0;
};

struct DatabaseFile {
    std::string key;  // dbconfig.ini key: SUPORTE, VORTA, KARVEL, LUNDRA, ...
    std::filesystem::path path;
    std::size_t rows = 0;  // rows written into it
};

struct Installation {
    std::filesystem::path dbconfig;
    std::vector<DatabaseFile> databases;  // SUPORTE first, then the stores in chooser order
    std::size_t rows() const;
};

// A family that every installation has, with what it shows.
struct ShowcaseFamily {
    int code;                 // the normal product
    std::string_view copies;  // the promotion tables it has copies in, e.g. "50 60 70 80 90"
    std::string_view shows;
};
const std::vector<ShowcaseFamily>& showcaseFamilies();

// The showcase family with copies in all five promotion tables, a calculation record, minimum
// prices, sales in every window, transfers and arrivals in every store; and one of its copies
// (the 50 000 one, whose reference is kShowcaseProduct).
inline constexpr int kShowcaseProduct = 1000001;
inline constexpr int kShowcaseCopy = 5000001;
// A showcase product that was never calculated (no Calculo, no log_calculo row).
inline constexpr int kNeverCalculated = 1000017;

// Creates the installation in `folder` (made when missing). Raises pravec::Error when a file
// that it would create exists already, and DatabaseError when the engine fails.
Installation createInstallation(const std::filesystem::path& folder, const DemoSize& size,
                                std::uint32_t seed, const DemoOptions& options = {});

}  // namespace pravec::demo
