// Several clerks saving at once on one Firebird server: 1, 2, 4 and 8 processes, each with the
// main window open on its own connection and saving a product of its own (a family without
// copies) over and over, as the Save button does; before each save the product is loaded again
// as a clerk loads it (not timed). Each process times beside each save its floor (paired.h): the
// same statements of the save, with the values it wrote, on a connection of its own without the
// window, one transaction and one commit, and the same on Firebird's OO API alone; save and
// floors in turn with the order alternating (paired.h's inTurn), so that the others' load falls
// on all alike, each floor checked against the save's counts.
//
// The server is the private test server of the environment (PRAVEC_FB_TEST_PORT,
// PRAVEC_FB_TEST_CREDENTIALS, PRAVEC_FB_TEST_DATA, as scripts/test.sh exports them), or one that
// the benchmark starts with scripts/firebird-test-server.sh and stops at its end. The small demo
// installation is made in the server's data folder, its dbconfig.ini naming the databases on the
// server, and removed at the end.
//
// Prints per count of processes the saves per second of all of them together (the sum of each
// process's one over its median save), the two floors' alike, the ratio of the work to one
// process, and the median of the saves' ratios to each floor. Every process is forked before this
// one uses the Firebird client; it ends them all. The exit status is 1 when a floor did not run
// what its save ran.
//
//   bench_clerks [--seconds S] [--check]   S seconds of saves per process and count (default
//                                          3); --check: two saves each by 1 and 2 processes
//
// On a quiet machine (a load average of about 2 on 15 cores): 1 process 223 saves a second
// (floor 230, OO API's 262; median ratios 1.03 and 1.19), 2 processes 467 (2.10 times one;
// 1.01, 1.12), 4 processes 667 (2.99 times; 1.01, 1.08), 8 processes 478 (2.15 times; 1.03,
// 1.07): past four the floors fall off as the saves do, so the loss is the server's, not the
// window's.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo_window.h"
#include "save_floor.h"

namespace pravec::bench {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value of the line "key=value" of a text, empty when missing.
std::string valueOf(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key + "=");
    if (at == std::string::npos)
        return {};
    const std::size_t begin = at + key.size() + 1;
    return text.substr(begin, text.find('\n', begin) - begin);
}

// The private server: the environment's, or one started here and stopped by the destructor.
struct Server {
    Server() {
        if (const char* envPort = std::getenv("PRAVEC_FB_TEST_PORT")) {
            port = envPort;
            credentials = std::getenv("PRAVEC_FB_TEST_CREDENTIALS");
            data = std::getenv("PRAVEC_FB_TEST_DATA");
        } else {
            own = fs::temp_directory_path() / ("pravec-clerks-server-" + std::to_string(getpid()));
            if (std::system(
                    ("bash " PRAVEC_SCRIPTS_DIR "/firebird-test-server.sh start " + own.string())
                        .c_str()) != 0) {
                throw std::runtime_error("the private server did not start");
            }
            const std::string env = readFile(own / "env");
            port = valueOf(env, "export PRAVEC_FB_TEST_PORT");
            credentials = valueOf(env, "export PRAVEC_FB_TEST_CREDENTIALS");
            data = valueOf(env, "export PRAVEC_FB_TEST_DATA");
        }
        const std::string lines = readFile(credentials);
        user = valueOf(lines, "user");
        password = valueOf(lines, "password");
    }
    ~Server() {
        if (!own.empty())
            std::system(("bash " PRAVEC_SCRIPTS_DIR "/firebird-test-server.sh stop " + own.string())
                            .c_str());
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    fs::path own;  // the folder of the server started here
    std::string port, user, password;
    fs::path credentials, data;
};

// Runs `work` in a forked process, whose exit status says whether it threw.
pid_t forkRunning(const std::function<void()>& work) {
    std::fflush(nullptr);  // or the process would print what this one has not written yet
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        int status = 0;
        try {
            work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_clerks [%d]: %s\n", getpid(), e.what());
            status = 1;
        }
        std::fflush(nullptr);
        _exit(status);
    }
    return pid;
}

// Waits for the processes; false when one failed.
bool waitAll(const std::vector<pid_t>& pids) {
    bool ok = true;
    for (const pid_t pid : pids) {
        int status = 0;
        ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    return ok;
}

// The small demo installation in the server's data folder, owned by the owner of that folder (the
// server's user), its dbconfig.ini naming the databases on the server; made in a process of its
// own, so that this one never uses the Firebird client. `products` are families without copies.
struct Installation {
    explicit Installation(const Server& server)
        : folder(server.data / ("clerks-" + std::to_string(getpid()))) {
        const fs::path codesFile = folder / "products.txt";
        const pid_t maker = forkRunning([&] {
            demo::DemoOptions options;
            options.userName = server.user;  // the owner of the databases: the server's test user
            const auto made = demo::createInstallation(folder, demo::DemoSize::small(), 1, options);
            data::Connection c;
            c.setDatabaseName(made.databases.at(1).path.string());
            c.params() = {"user_name=" + server.user, "password="};
            c.connect();
            data::Transaction t(c);
            data::Query q(c, t);
            t.start();
            q.setSql(
                "select first 8 p.Codigo from Produtos p where p.Codigo between 1000000 and "
                "4999999 and not exists (select 1 from Produtos c where c.Codigo_Referencia "
                "= p.Codigo and c.Codigo <> p.Codigo) order by p.Codigo");
            std::ofstream codes(codesFile);
            for (q.open(); !q.eof(); q.next())
                codes << q.field(std::size_t{0}).asString() << "\n";
            t.commit();
            c.disconnect();

            platform::IniFile ini(made.dbconfig);
            for (const demo::DatabaseFile& d : made.databases)
                ini.setValue("DB", d.key, "127.0.0.1/" + server.port + ":" + d.path.string());
            ini.save();
            std::ofstream(folder / "vorta.txt") << ini.value("DB", "VORTA");
            struct stat owner {};
            if (stat(server.data.c_str(), &owner) != 0)
                throw std::runtime_error("no data folder " + server.data.string());
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                if (chown(entry.path().c_str(), owner.st_uid, owner.st_gid) != 0)
                    throw std::runtime_error("cannot hand " + entry.path().string() +
                                             " to the server's user");
            }
            if (chown(folder.c_str(), owner.st_uid, owner.st_gid) != 0)
                throw std::runtime_error("cannot hand " + folder.string() + " to the server");
        });
        if (!waitAll({maker}))
            throw std::runtime_error("the demo installation was not made");
        std::ifstream codes(codesFile);
        for (std::string code; std::getline(codes, code);)
            products.push_back(code);
        vorta = readFile(folder / "vorta.txt");
        if (products.size() < 8)
            throw std::runtime_error("the installation has fewer than eight products to save");
    }
    ~Installation() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    fs::path folder;
    std::string vorta;  // the head store's database on the server
    std::vector<std::string> products;
};

// What a process reports at its end, in one write to the shared pipe: the medians of its saves
// and of their two floors, the medians of their ratios, and whether every floor ran what its
// save ran.
struct Tally {
    long saves = 0;
    double median = 0;
    double floorMedian = 0;
    double ratio = 0;
    double rawMedian = 0;
    double rawRatio = 0;
    bool floorsMatched = true;
};

// The start line: every process says it is ready, then waits until the parent closes `go`.
struct StartLine {
    StartLine() {
        if (pipe(ready) != 0 || pipe(go) != 0 || pipe(results) != 0)
            throw std::runtime_error("pipe failed");
    }
    ~StartLine() {
        for (int fd : {ready[0], ready[1], go[0], go[1], results[0], results[1]}) {
            if (fd >= 0)
                close(fd);
        }
    }
    // In a process: says it is ready and waits for the start. A process that ends before it is
    // ready closes its end of `ready` as well, so the parent never waits for it.
    void wait() {
        close(go[1]);
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1)
            throw std::runtime_error("the start line is gone");
        close(ready[1]);
        char ignored;
        while (read(go[0], &ignored, 1) > 0) {
        }
    }
    void report(const Tally& tally) {
        if (write(results[1], &tally, sizeof tally) != sizeof tally)
            throw std::runtime_error("the result was not written");
    }

    int ready[2]{-1, -1}, go[2]{-1, -1}, results[2]{-1, -1};
};

// Runs one process per product of `products`, each `work(product, line)`; starts them together
// once all are ready. Returns their tallies; throws when one failed (after all have ended).
std::vector<Tally> race(const std::vector<std::string>& products,
                        const std::function<void(const std::string&, StartLine&)>& work) {
    StartLine line;
    std::vector<pid_t> pids;
    for (const std::string& product : products)
        pids.push_back(forkRunning([&] { work(product, line); }));
    close(line.ready[1]);
    line.ready[1] = -1;
    close(line.results[1]);
    line.results[1] = -1;
    std::size_t ready = 0;
    for (char byte; ready < pids.size() && read(line.ready[0], &byte, 1) == 1;)
        ++ready;
    close(line.go[1]);  // the start
    line.go[1] = -1;
    std::vector<Tally> tallies;
    for (Tally t; read(line.results[0], &t, sizeof t) == sizeof t;)
        tallies.push_back(t);
    if (!waitAll(pids) || tallies.size() != pids.size())
        throw std::runtime_error("a process did not finish its saves");
    return tallies;
}

double perSecond(const std::vector<Tally>& tallies, double Tally::*median) {
    double total = 0;
    for (const Tally& t : tallies)
        total += t.*median > 0 ? 1 / (t.*median) : 0;
    return total;
}

// A clerk: the window on its own connection, saving `product` and loading it again before each
// save, as a clerk does, each save in turn with its floors (paired.h's inTurn: the order
// alternates), each on a connection of its own; `saves` turns, or as many as `seconds` of saves
// take, after one untimed save and floors that warm the connections and the server's cache.
void clerk(const Server& server, const Installation& inst, const std::string& product,
           StartLine& line, double seconds, int saves) {
    OpenWindow w(inst.folder, inst.vorta, server.user, server.password);
    const data::Connection& connection = w.window.database().AIBZEPH;
    toolkit::Control& btGravar = w.window.form().control("btGravar");
    data::Connection floorConnection;
    floorConnection.setDatabaseName(inst.vorta);
    floorConnection.params() = {"user_name=" + server.user, "password=" + server.password};
    floorConnection.connect();
    RawSaveFloor raw(inst.vorta, server.user, server.password);
    SavedFamily saved;
    saved.code = std::stoi(product);
    // The product loaded as a clerk loads it, and what the save will decide by.
    const auto load = [&] {
        w.dialogs->clear();
        w.input.typeInto(w.window.sheet().eCodigo(), product);
        w.input.pressEnter();
        if (!w.window.state().ProductLoaded)
            throw std::runtime_error("product " + product + " did not load");
        saved.cat = w.window.sheet().value(pricing::Field::eCAT) != w.window.state().loaded.Cat;
    };
    // One save, and what it wrote, for the floors.
    const auto save = [&] {
        const Sample work = measure({&connection}, [&] {
            w.app.dispatch([&] { w.window.saving().btGravarClick(btGravar); });
        });
        for (const std::string& m : w.dialogs->messages()) {
            if (m.find("Para mais informações") != std::string::npos)
                throw std::runtime_error("the save of " + product + " failed: " + m);
        }
        if (work.counts.statements == 0)
            throw std::runtime_error("the save of " + product + " ran no statement");
        saved.rows = savedRows(floorConnection, {product});
        return work;
    };
    Sample floor, rawFloor;
    const auto floors = [&] {
        floor = measure({&floorConnection}, [&] { floorSave(floorConnection, saved); });
        rawFloor = measureCounted([&] { return raw.counts(); }, [&] { raw.save(saved); });
    };
    // A first save leaves the family as every later one finds it: a floor run before its save
    // writes what the save before wrote.
    load();
    save();
    floors();
    line.wait();
    Tally tally;
    std::vector<double> works, floorTimes, ratios, rawTimes, rawRatios;
    double spent = 0;
    while (saves > 0 ? tally.saves < saves : spent < seconds) {
        Sample work;
        // The floors' writes are another's change to a family loaded before them: the product
        // is loaded after them, as the save it stands for.
        inTurn(
            static_cast<std::size_t>(tally.saves),
            [&] {
                load();
                work = save();
            },
            floors);
        spent += work.seconds;
        ++tally.saves;
        works.push_back(work.seconds);
        floorTimes.push_back(floor.seconds);
        ratios.push_back(floor.seconds > 0 ? work.seconds / floor.seconds : 0);
        rawTimes.push_back(rawFloor.seconds);
        rawRatios.push_back(rawFloor.seconds > 0 ? work.seconds / rawFloor.seconds : 0);
        tally.floorsMatched =
            tally.floorsMatched && work.counts == floor.counts && work.counts == rawFloor.counts;
    }
    tally.median = median(works);
    tally.floorMedian = median(floorTimes);
    tally.ratio = median(ratios);
    tally.rawMedian = median(rawTimes);
    tally.rawRatio = median(rawRatios);
    line.report(tally);
}

int benchClerks(int argc, char** argv) {
    double seconds = 3;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--check]\n", argv[0]);
            return 2;
        }
    }
    if (seconds <= 0) {
        std::fprintf(stderr, "%s: --seconds takes a positive number\n", argv[0]);
        return 2;
    }
    const Server server;
    const Installation inst(server);
    std::printf("%-9s %12s %12s %12s %12s %14s %12s\n", "processes", "saves/s", "floor/s",
                "raw_floor/s", "ratio_to_1", "ratio_to_floor", "ratio_to_raw");
    double one = 0;
    bool matched = true;
    for (const std::size_t n :
         check ? std::vector<std::size_t>{1, 2} : std::vector<std::size_t>{1, 2, 4, 8}) {
        const std::vector<std::string> products(inst.products.begin(),
                                                inst.products.begin() + static_cast<long>(n));
        const std::vector<Tally> tallies = race(products, [&](const std::string& p, StartLine& l) {
            clerk(server, inst, p, l, seconds, check ? 2 : 0);
        });
        const double saves = perSecond(tallies, &Tally::median);
        const double floorSaves = perSecond(tallies, &Tally::floorMedian);
        const double rawSaves = perSecond(tallies, &Tally::rawMedian);
        std::vector<double> ratios, rawRatios;
        for (const Tally& t : tallies) {
            ratios.push_back(t.ratio);
            rawRatios.push_back(t.rawRatio);
            matched = matched && t.floorsMatched;
        }
        if (n == 1)
            one = saves;
        std::printf("%-9zu %12.1f %12.1f %12.1f %12.2f %14.2f %12.2f\n", n, saves, floorSaves,
                    rawSaves, one > 0 ? saves / one : 0, median(ratios), median(rawRatios));
        std::fflush(stdout);
    }
    if (!matched)
        std::fprintf(stderr, "bench_clerks: a floor did not run what its save ran\n");
    return matched ? 0 : 1;
}

}  // namespace
}  // namespace pravec::bench

int main(int argc, char** argv) {
    try {
        return pravec::bench::benchClerks(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_clerks: %s\n", e.what());
        return 1;
    }
}
