/*
 * Gives access to the Firebird client library, recycles its status objects per thread, and turns
 * its failures into yes-or-no answers and Portuguese sentences. The first request for the master
 * interface sets up the lock folder and then loads the library; the result is kept for the life of
 * the process. Each failure is judged by walking the whole status vector for known codes, because
 * the telling code may stand behind a general one. The sentences come from a chain of such tests,
 * whose order decides which one wins when a status holds several codes.
 */
#include "data/firebird_client.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace pravec::data::fb {

namespace {

// The embedded engine keeps its lock files in FIREBIRD_LOCK, /tmp/firebird by default, which only
// the firebird group may use. A user of their own gets a folder of their own.
void prepareLockFolder() {
    // A folder already chosen in the environment is respected, and nothing is created or checked.
    if (std::getenv("FIREBIRD_LOCK") != nullptr) {
        return;
    }
    const uid_t uid = geteuid();
    // Root can use the default folder, so it needs none of its own.
    if (uid == 0) {
        return;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    const std::string folder = base + "/pravec-firebird-" + std::to_string(uid);
    // EEXIST is the normal case from the second run on; the checks below then decide whether the
    // existing folder will do.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw DatabaseError("Não foi possível criar a pasta de travas do Firebird " + folder +
                            ": " + std::strerror(errno));
    }
    struct stat st {};
    // lstat describes the entry itself, so a symbolic link with this name is refused even when it
    // points to a directory. A folder that belongs to another user is refused too.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid) {
        throw DatabaseError("A pasta de travas do Firebird " + folder +
                            " não é uma pasta deste usuário");
    }
    // 077 covers the group's and the others' bits: a folder found with mode 0755 is narrowed to
    // 0700, while one already at 0700 is left alone.
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
        throw DatabaseError("Não foi possível tornar privada a pasta de travas do Firebird " +
                            folder + ": " + std::strerror(errno));
    }
    setenv("FIREBIRD_LOCK", folder.c_str(), 0);
}

Firebird::IMaster* loadMaster() {
    // The variable has to be in the environment before the library is asked for its interface, so
    // this step comes first.
    prepareLockFolder();
    return Firebird::fb_get_master_interface();
}

}  // namespace

Firebird::IMaster* master() {
    // A function-local static is initialised once, even when several threads arrive together. If
    // loadMaster() raises, it stays uninitialised and the next call tries again.
    static Firebird::IMaster* const instance = loadMaster();
    return instance;
}

Firebird::IUtil* util() {
    return master()->getUtilInterface();
}

namespace {

// The statuses a thread let go, cleared; a few, as deep as calls nest.
struct SpareStatuses {
    std::vector<Firebird::IStatus*> kept;
    ~SpareStatuses() {
        for (Firebird::IStatus* s : kept)
            s->dispose();
    }
};
// One list per thread, so take() and give() need no lock. The destructor disposes of what is left
// when the thread ends.
thread_local SpareStatuses spare;
constexpr std::size_t kSpareStatuses = 8;

}  // namespace

Firebird::IStatus* Status::take() {
    if (spare.kept.empty())
        return master()->getStatus();
    Firebird::IStatus* s = spare.kept.back();
    spare.kept.pop_back();
    return s;
}

void Status::give(Firebird::IStatus* status) {
    // With eight statuses already kept, a ninth goes back to the client instead of growing the
    // list.
    if (spare.kept.size() >= kSpareStatuses) {
        status->dispose();
        return;
    }
    // The next owner's wrapper starts out taking it for clean.
    status->init();
    spare.kept.push_back(status);
}

std::string message(const Firebird::FbException& e) {
    char buffer[4096];
    const unsigned length = util()->formatStatus(buffer, sizeof buffer, e.getStatus());
    // A reported length of 4096 or more is cut to 4095, so the text never reads past the buffer.
    std::string text(buffer, length < sizeof buffer ? length : sizeof buffer - 1);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

namespace {

// The first error code of the status.
ISC_STATUS firstCode(const Firebird::FbException& e) {
    // Zero when the vector does not begin with an error code; portuguese() then shows "erro 0".
    const intptr_t* item = e.getStatus()->getErrors();
    return item[0] == isc_arg_gds ? item[1] : 0;
}

// The vector is a run of tagged arguments closed by isc_arg_end. Only values tagged isc_arg_gds
// are error codes, so numbers and text pointers among the arguments are stepped over without being
// compared.
bool holds(const Firebird::FbException& e, std::initializer_list<ISC_STATUS> codes) {
    for (const intptr_t* item = e.getStatus()->getErrors(); *item != isc_arg_end;) {
        const intptr_t argument = item[0];
        if (argument == isc_arg_gds &&
            std::find(codes.begin(), codes.end(), item[1]) != codes.end())
            return true;
        // A counted string takes two words after its tag, every other argument one.
        item += argument == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

constexpr std::initializer_list<ISC_STATUS> kLost = {
    isc_network_error,      isc_net_read_err, isc_net_write_err,       isc_conn_lost,
    isc_lost_db_connection, isc_att_shutdown, isc_net_server_shutdown,
};
constexpr std::initializer_list<ISC_STATUS> kLocks = {isc_lock_conflict, isc_lock_timeout,
                                                      isc_update_conflict, isc_deadlock};

}  // namespace

bool connectionLost(const Firebird::FbException& e) {
    return holds(e, kLost);
}

bool lockConflict(const Firebird::FbException& e) {
    // A row that a transaction committed while this one waited for it had erased: the engine
    // tells this conflict by its text alone (two saves' clean-ups of the same promotion rows).
    return holds(e, kLocks) ||
           (holds(e, {isc_random}) &&
            message(e).find("cannot update erased record") != std::string::npos);
}

// The first match wins, so narrow tests stand before broad ones. A new sentence belongs above any
// test whose codes may come in the same status.
std::string portuguese(const Firebird::FbException& e) {
    if (lockConflict(e))
        return "Outro usuário está gravando os mesmos registros; tente de novo.";
    // isc_network_error also counts as a lost connection, so this test must precede
    // connectionLost() or its sentence would never be chosen.
    if (holds(e, {isc_network_error}))
        return "O servidor do banco de dados não pôde ser alcançado.";
    if (connectionLost(e))
        return "A conexão com o servidor do banco de dados foi interrompida.";
    if (holds(e, {isc_login, isc_login_same_as_role_name}))
        return "O servidor do banco de dados não aceitou o usuário e a senha.";
    if (holds(e, {isc_no_priv}))
        return "O usuário não tem permissão no banco de dados para esta operação.";
    if (holds(e, {isc_unique_key_violation, isc_no_dup}))
        return "O registro já existe no banco de dados.";
    if (holds(e, {isc_foreign_key}))
        return "O registro está ligado a outro registro do banco de dados.";
    if (holds(e, {isc_not_valid, isc_check_constraint}))
        return "O banco de dados não aceita um dos valores gravados.";
    if (holds(e, {isc_convert_error, isc_arith_except, isc_string_truncation}))
        return "Um valor não cabe no campo do banco de dados ou não pôde ser convertido.";
    if (holds(e, {isc_shutdown, isc_shutinprog}))
        return "O banco de dados está fechado pelo administrador.";
    if (holds(e, {isc_io_error, isc_bad_db_format}))
        return "O arquivo do banco de dados não pôde ser aberto.";
    if (holds(e, {isc_unavailable}))
        return "O servidor do banco de dados não está disponível.";
    if (holds(e, {isc_cancelled}))
        return "A operação no banco de dados foi interrompida.";
    // These general codes often accompany a more exact one, as with a failed conversion inside a
    // statement. Tested earlier, they would hide the sentences above.
    if (holds(e, {isc_dsql_error, isc_sqlerr}))
        return "O banco de dados recusou uma instrução do programa.";
    return "O banco de dados recusou a operação (erro " + std::to_string(firstCode(e)) + ").";
}

}  // namespace pravec::data::fb
