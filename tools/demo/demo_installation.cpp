/*
 * Builds a demo installation and returns where its files are and how many rows each one got.
 * createInstallation checks the options and the folder's name before it creates anything, makes
 * the catalogue once and lists the databases. The list becomes jobs, which threads or forked
 * processes take in turn; both runners call the same job function, which creates one database,
 * loads its schema, fills it and rebuilds its indexes. Row counts go back into the Installation,
 * directly from a thread and through a pipe from a process. dbconfig.ini is written last, from the
 * same list.
 */
#include "demo_installation.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "catalogue.h"
#include "data/connection.h"
#include "data/stores.h"
#include "forced_writes.h"
#include "platform/error.h"
#include "platform/ini.h"
#include "schema.h"
#include "store_data.h"

namespace pravec::demo {

namespace {

// The path of a database below the installation's folder, from its default path on the main
// server ("d:\zeph\lojas\lundra\dados\zeph.fdb" gives "lojas/lundra/dados/zeph.fdb").
std::filesystem::path relativePath(std::string_view defaultPath) {
    // Precondition: the default path begins with this root, whose eight characters are cut off by
    // length without being compared.
    constexpr std::string_view root = "d:\\zeph\\";
    std::string path(defaultPath.substr(root.size()));
    // On a POSIX system a backslash is an ordinary character of a file name, so without this the
    // whole path would be one name and parent_path() would find no folders.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Characters that user names have (the rights name users as whole words of these).
bool validUserName(std::string_view name) {
    // The ASCII ranges are spelled out so that the locale has no say: "João" is refused, because
    // the bytes of its "ã" lie outside them.
    return !name.empty() && name.size() <= 31 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.' || c == '@' || c == '-';
    });
}

// The server's "host/port" and its folder: what dbconfig.ini can name and the program can compare.
void checkServer(const std::string& server, const std::string& folder) {
    // A colon is refused in the server part because pathOf joins server and folder with one, and
    // the first colon has to be that separator.
    const bool lowerCase =
        std::none_of(server.begin(), server.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || c == ':' || c == ' '; }) &&
        std::none_of(folder.begin(), folder.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (server.empty() || server.front() == '/' || !lowerCase) {
        throw Error("O servidor \"" + server + ":" + folder +
                    "\" deve ser HOST/PORTA:PASTA, sem letras maiúsculas: o programa reconhece o "
                    "banco da loja matriz pelo caminho em minúsculas");
    }
    if (folder.empty() || folder.front() != '/') {
        throw Error("A pasta \"" + folder + "\" no servidor deve ser um caminho absoluto");
    }
}

// One database to create and fill. Jobs are sorted before they run, so each carries its own
// indexes instead of relying on its position.
struct Job {
    std::size_t database;  // index into Installation::databases
    std::size_t store;     // index into data::kStores; unused for the support database
    bool support = false;
    int salesLines = 0;
};

// The names of the indexes that a schema creates ("CREATE INDEX name ON ...").
std::vector<std::string> indexesOf(std::string_view schema) {
    // Only this exact wording is matched. Indexes that come from primary key or unique constraints
    // are not found, and so stay active while the rows go in.
    constexpr std::string_view create = "CREATE INDEX ";
    std::vector<std::string> names;
    for (auto at = schema.find(create); at != std::string_view::npos;
         at = schema.find(create, at + 1)) {
        const auto start = at + create.size();
        const auto end = schema.find(' ', start);
        names.emplace_back(schema.substr(start, end - start));
    }
    return names;
}

using JobRunner = std::function<std::size_t(const Job&)>;

// Fills the databases from `parallel` threads that share one job counter, and rethrows the first
// exception once all of them have ended.
void runInThreads(const std::vector<Job>& jobs, std::size_t parallel, const JobRunner& run,
                  Installation& installation) {
    std::atomic<std::size_t> nextJob{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        // The atomic increment hands each index to one thread only; a thread that draws an index
        // past the end is finished.
        for (std::size_t j = nextJob++; j < jobs.size(); j = nextJob++) {
            try {
                // This needs no lock: each job has its own element, and the vector does not grow
                // while the threads run.
                installation.databases[jobs[j].database].rows = run(jobs[j]);
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure) {
                    failure = std::current_exception();
                }
                // Stops the handing out of jobs: the other threads complete the one they are on,
                // then draw an index past the end.
                nextJob = jobs.size();
            }
        }
    };
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < parallel; ++t) {
        workers.emplace_back(work);
    }
    // Joining comes before the rethrow because the threads use this function's local variables by
    // reference.
    for (std::thread& w : workers) {
        w.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// One forked process per job, `parallel` at a time. A worker reports through a pipe: its row
// count, or "!" and the error's text.
void runInProcesses(const std::vector<Job>& jobs, std::size_t parallel, const JobRunner& run,
                    Installation& installation) {
    struct Worker {
        pid_t pid;
        int pipe;
        std::size_t job;
    };
    std::vector<Worker> running;
    std::string failure;
    std::size_t next = 0;
    // A forked child inherits a copy of the stdio buffers; emptied first, they hold no pending
    // text that could come out twice.
    std::fflush(nullptr);
    while (next < jobs.size() || !running.empty()) {
        while (failure.empty() && next < jobs.size() && running.size() < parallel) {
            int fds[2];
            if (pipe(fds) != 0) {
                throw Error(std::string("Não foi possível criar um pipe: ") + std::strerror(errno));
            }
            const pid_t pid = fork();
            if (pid < 0) {
                close(fds[0]);
                close(fds[1]);
                throw Error(std::string("Não foi possível iniciar um processo: ") +
                            std::strerror(errno));
            }
            if (pid == 0) {
                close(fds[0]);
                std::string report;
                int status = 0;
                try {
                    // The child still sees its own job at `next`, since only the parent advances
                    // it, after the fork. What run() changes in memory stays in the child, so the
                    // count has to travel as text.
                    report = std::to_string(run(jobs[next]));
                } catch (const std::exception& e) {
                    report = std::string("!") + e.what();
                    status = 1;
                }
                // write() may take fewer bytes than it was given, so the rest is offered again
                // from where it stopped.
                for (std::size_t done = 0; done < report.size();) {
                    const ssize_t n = write(fds[1], report.data() + done, report.size() - done);
                    if (n <= 0) {
                        break;
                    }
                    done += static_cast<std::size_t>(n);
                }
                // Leaves without running the exit handlers and static destructors that the child
                // copied from the parent.
                _exit(status);
            }
            // Closed before the next fork, so that the worker alone holds the write end; otherwise
            // the read loop below would never reach the end of the pipe.
            close(fds[1]);
            running.push_back({pid, fds[0], next++});
        }
        // Read whichever worker ends first; a worker's report is complete when it closes the
        // pipe, that is when it ends.
        int status = 0;
        const pid_t ended = waitpid(-1, &status, 0);
        if (ended < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Error(std::string("Não foi possível esperar por um processo: ") +
                        std::strerror(errno));
        }
        const auto w = std::find_if(running.begin(), running.end(),
                                    [&](const Worker& x) { return x.pid == ended; });
        // waitpid(-1) also collects children that the process started elsewhere; those are not in
        // the list and are passed over.
        if (w == running.end()) {
            continue;
        }
        std::string report;
        char buffer[4096];
        for (ssize_t n; (n = read(w->pipe, buffer, sizeof buffer)) > 0;) {
            report.append(buffer, static_cast<std::size_t>(n));
        }
        close(w->pipe);
        DatabaseFile& file = installation.databases[jobs[w->job].database];
        // Three outcomes: "1523" with status 0 gives 1523 rows; "!text" gives the error "text"; an
        // empty report, as from a worker killed by a signal before it wrote, gives the general
        // message with the file's path.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !report.empty() &&
            report.front() != '!') {
            file.rows = std::stoull(report);
        } else if (failure.empty()) {
            failure = report.size() > 1 && report.front() == '!'
                          ? report.substr(1)
                          : file.path.string() + ": o processo terminou de forma anormal";
        }
        // Frees a place, which the inner loop can fill with the next job.
        running.erase(w);
    }
    if (!failure.empty()) {
        throw Error(failure);
    }
}

}  // namespace

// Includes the support database. The counts it adds are set by the runners and are zero until
// then.
std::size_t Installation::rows() const {
    std::size_t n = 0;
    for (const DatabaseFile& d : databases) {
        n += d.rows;
    }
    return n;
}

Installation createInstallation(const std::filesystem::path& folder, const DemoSize& size,
                                std::uint32_t seed, const DemoOptions& options) {
    if (!validUserName(options.userName)) {
        throw Error("O nome de usuário \"" + options.userName +
                    "\" deve ter de 1 a 31 letras, dígitos ou os sinais _ . @ -");
    }
    if (size.salesLines < 0) {
        throw Error("O número de linhas de venda não pode ser negativo");
    }
    // Made absolute first, so the checks below also see the folders above the one given, and
    // dbconfig.ini holds paths that do not depend on the working directory.
    const std::filesystem::path root = std::filesystem::absolute(folder).lexically_normal();
    const std::string rootText = root.string();
    if (std::any_of(rootText.begin(), rootText.end(),
                    [](char c) { return c >= 'A' && c <= 'Z'; })) {
        throw Error("A pasta " + rootText +
                    " tem letras maiúsculas: o programa reconhece o banco da loja matriz pelo "
                    "caminho em minúsculas");
    }
    if (rootText.find(':') != std::string::npos) {
        throw Error("A pasta " + rootText +
                    " tem dois-pontos: o Firebird tomaria a parte antes deles por um servidor");
    }
    const std::vector<Family> catalogue = makeCatalogue(size.products, seed);

    const bool onServer = !options.server.empty();
    if (onServer) {
        checkServer(options.server, options.serverFolder);
    }
    // A database's path: below the folder, or on the server by its key.
    const auto pathOf = [&](std::string_view key, std::string_view defaultPath) {
        if (!onServer) {
            return root / relativePath(defaultPath);
        }
        std::string file(key);
        std::transform(file.begin(), file.end(), file.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        // With server "host/3050" and folder "/srv/demo", the key VORTA gives
        // "host/3050:/srv/demo/vorta.fdb". Only the part after the colon is normalised as a path.
        return std::filesystem::path(options.server + ":" +
                                     (std::filesystem::path(options.serverFolder) / (file + ".fdb"))
                                         .lexically_normal()
                                         .string());
    };

    Installation installation;
    installation.dbconfig = root / "dbconfig.ini";
    // The order matters: the support database takes index 0 and store i takes index i + 1, which
    // is how the jobs below refer to them.
    installation.databases.push_back(
        {std::string(data::kSupportKey), pathOf(data::kSupportKey, data::kSupportDefaultPath)});
    for (const data::StoreEntry& s : data::kStores) {
        installation.databases.push_back(
            {std::string(s.configKey), pathOf(s.configKey, s.defaultPath)});
    }
    std::error_code ec;
    if (std::filesystem::exists(installation.dbconfig, ec)) {
        throw Error(installation.dbconfig.string() + " já existe");
    }
    std::filesystem::create_directories(root);
    // On a server, a file that exists already makes its creation fail with the server's message.
    for (const DatabaseFile& d : installation.databases) {
        if (onServer) {
            break;
        }
        if (std::filesystem::exists(d.path, ec)) {
            throw Error(d.path.string() + " já existe");
        }
        std::filesystem::create_directories(d.path.parent_path());
    }

    // The sales lines by the stores' shares; the head store sells the most.
    std::vector<Job> jobs{{0, 0, true, 0}};
    // One share per store, in the order of kStores; the assertion stops the build when a store is
    // added without one.
    constexpr int shares[] = {4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    static_assert(std::size(shares) == data::kStores.size());
    int shareTotal = 0;
    for (const int s : shares) {
        shareTotal += s;
    }
    for (std::size_t i = 0; i < data::kStores.size(); ++i) {
        // The shares add up to 16, so 6000 lines give the head store 1500 and the others 375 each.
        // Division rounds down: 100 lines give 25 and twelve times 6, 97 in all. The 64-bit
        // product keeps a large count times 4 from overflowing.
        jobs.push_back({i + 1, i, false,
                        static_cast<int>(std::int64_t{size.salesLines} * shares[i] / shareTotal)});
    }
    // The head store first: it holds the most rows.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const Job& a, const Job& b) { return a.salesLines > b.salesLines; });

    // Creates and fills the database of one job; returns its rows.
    const auto run = [&](const Job& job) {
        // Runs in several threads or processes at once: it only reads what it captures, and each
        // call has its own connection and database.
        const std::string path = installation.databases[job.database].path.string();
        // The embedded engine takes any password; none is stored.
        const std::string_view schema = job.support ? kSupportSchema : kStoreSchema;
        // The schema goes in with forced writes already off, as the rows do.
        data::createDatabase(path, options.userName, options.password, "");
        setForcedWrites(path, options.userName, options.password, false);
        data::Connection connection;
        connection.setDatabaseName(path);
        connection.params().push_back("user_name=" + options.userName);
        if (onServer) {
            connection.params().push_back("password=" + options.password);
        }
        connection.connect();
        connection.executeScript(schema);
        // Secondary indexes are built once at the end, instead of row by row.
        const std::vector<std::string> indexes = indexesOf(schema);
        for (const std::string& index : indexes) {
            connection.executeScript("ALTER INDEX " + index + " INACTIVE");
        }
        const std::size_t rows = job.support ? writeSupport(connection, options.userName)
                                             : writeStore(connection, catalogue, job.store,
                                                          job.salesLines, seed, options.today);
        // Activating an index makes Firebird build it from the rows now in the table.
        for (const std::string& index : indexes) {
            connection.executeScript("ALTER INDEX " + index + " ACTIVE");
        }
        // Detaches first, because setForcedWrites opens an attachment of its own and then flushes
        // the finished file to the disk.
        connection.disconnect();
        setForcedWrites(path, options.userName, options.password, true);
        return rows;
    };
    const bool processes = options.workers == DemoOptions::Workers::Processes;
    // hardware_concurrency() may return 0 when the number is unknown; at least one worker is
    // needed for any job to run.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Never more workers than the 14 jobs: 32 cores still give 14 processes. A zero or negative
    // option means the default.
    const std::size_t parallel = std::min<std::size_t>(
        jobs.size(), options.parallel > 0 ? static_cast<std::size_t>(options.parallel)
                                          : (processes ? cores : 4));
    if (processes) {
        // The catalogue is already in memory at this point, so each forked worker inherits it
        // instead of making it again.
        runInProcesses(jobs, parallel, run, installation);
    } else {
        runInThreads(jobs, parallel, run, installation);
    }

    // Reached only when no runner threw, so a failed run leaves no dbconfig.ini that names
    // half-filled databases.
    platform::IniFile ini(installation.dbconfig);
    for (const DatabaseFile& d : installation.databases) {
        ini.setValue("DB", d.key, d.path.string());
    }
    ini.save();
    return installation;
}

}  // namespace pravec::demo
