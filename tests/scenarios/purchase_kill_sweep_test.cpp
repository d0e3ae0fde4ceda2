// Every purchase killed at each of its writes to the saved-progress file in turn: before the write
// and in the middle of it (half the bytes on disk). Random kills almost never land between the
// writes of one purchase; this sweep lands on every one. After each kill the file, opened as the
// next start opens it, holds the whole purchase or none of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/SqliteStore.h"
#include "scenarios/RaffleWorld.h"
#include "scenarios/StageWorld.h"

namespace fs = std::filesystem;

namespace {

// ---- a file layer that kills the process at the n-th write -------------------------------------

// The kill is set in the child process only, after fork: nothing else runs there.
struct KillPlan {
    bool armed = false;
    int killAt = 0;     // the write (1 = the first after arming) that never finishes
    bool torn = false;  // half of that write reaches the file first
    int writes = 0;
};
KillPlan plan;  // NOLINT: one per (forked) test process
sqlite3_vfs wrapped{};
sqlite3_vfs* real = nullptr;

struct WrappedFile {
    sqlite3_file base;
    sqlite3_file* inner;  // the real file, right behind this struct
};

sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<WrappedFile*>(f)->inner; }

int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    sqlite3_file* in = Inner(f);
    if (plan.armed && ++plan.writes == plan.killAt) {
        if (plan.torn && amount > 1) in->pMethods->xWrite(in, data, amount / 2, offset);
        raise(SIGKILL);
    }
    return in->pMethods->xWrite(in, data, amount, offset);
}

sqlite3_io_methods methods{};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* w = reinterpret_cast<WrappedFile*>(file);
    w->inner = reinterpret_cast<sqlite3_file*>(w + 1);
    int rc = real->xOpen(real, name, w->inner, flags, outFlags);
    if (rc != SQLITE_OK || !w->inner->pMethods) {
        file->pMethods = nullptr;
        return rc;
    }
    // The real methods, with writes counted; the version of the real file's table.
    methods = *w->inner->pMethods;
    methods.xClose = [](sqlite3_file* f) {
        sqlite3_file* in = Inner(f);
        return in->pMethods->xClose(in);
    };
    methods.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
        return Inner(f)->pMethods->xRead(Inner(f), d, n, o);
    };
    methods.xWrite = Write;
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
        return Inner(f)->pMethods->xTruncate(Inner(f), s);
    };
    methods.xSync = [](sqlite3_file* f, int fl) { return Inner(f)->pMethods->xSync(Inner(f), fl); };
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
        return Inner(f)->pMethods->xFileSize(Inner(f), s);
    };
    methods.xLock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xLock(Inner(f), l); };
    methods.xUnlock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xUnlock(Inner(f), l); };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
        return Inner(f)->pMethods->xCheckReservedLock(Inner(f), r);
    };
    methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
        return Inner(f)->pMethods->xFileControl(Inner(f), op, a);
    };
    methods.xSectorSize = [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f));
    };
    methods.xShmMap = [](sqlite3_file* f, int p, int s, int e, void volatile** m) {
        return Inner(f)->pMethods->xShmMap(Inner(f), p, s, e, m);
    };
    methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
        return Inner(f)->pMethods->xShmLock(Inner(f), o, n, fl);
    };
    methods.xShmBarrier = [](sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); };
    methods.xShmUnmap = [](sqlite3_file* f, int d) { return Inner(f)->pMethods->xShmUnmap(Inner(f), d); };
    methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return Inner(f)->pMethods->xFetch(Inner(f), o, n, p);
    };
    methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return Inner(f)->pMethods->xUnfetch(Inner(f), o, p);
    };
    file->pMethods = &methods;
    return SQLITE_OK;
}

// Makes the counting layer the default for every file opened from now on.
void InstallKillingFiles() {
    real = sqlite3_vfs_find(nullptr);
    wrapped = *real;
    wrapped.zName = "kill-at-write";
    wrapped.szOsFile = static_cast<int>(sizeof(WrappedFile)) + real->szOsFile;
    wrapped.xOpen = Open;
    sqlite3_vfs_register(&wrapped, 1);
}

// ---- the sweep -----------------------------------------------------------------------------------

struct Purchase {
    std::string name;
    // Plays up to the press that pays and arms the kill right before it, in a world saving to the
    // data directory; false when the screen did not get there.
    std::function<bool(const std::shared_ptr<engine::KeyValueStore>& file)> play;
    // The file (opened as the next start opens it) holds all of it or none of it: "" or why not.
    std::function<std::string(engine::KeyValueStore& after)> wholeOrNone;
    // The file holds all of it.
    std::function<bool(engine::KeyValueStore& after)> whole;
};

struct TempDir {
    fs::path path;
    TempDir() {
        std::string t = (fs::temp_directory_path() / "vozi-sweep-XXXXXX").string();
        if (mkdtemp(t.data())) path = t;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

enum class Outcome { Killed, Finished, Failed };

// Runs `p` in a child process that dies at write `killAt` (torn or not).
Outcome RunChild(const Purchase& p, const fs::path& data, int killAt, bool torn) {
    const pid_t pid = fork();
    if (pid == 0) {
        InstallKillingFiles();
        plan = KillPlan{false, killAt, torn, 0};
        bool ok = false;
        {
            auto file = engine::SqliteStore::OpenStore(data.string());
            ok = file->NotSavedReason().empty() && p.play(file);
        }
        _exit(ok ? 0 : 3);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return Outcome::Failed;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return Outcome::Killed;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Outcome::Finished;
    return Outcome::Failed;
}

void Sweep(const Purchase& p) {
    SCOPED_TRACE(p.name);
    int killedAt = 0;
    for (bool torn : {false, true}) {
        bool finished = false;
        // Bounded: a purchase is a handful of writes.
        for (int n = 1; n <= 60 && !finished; ++n) {
            SCOPED_TRACE("write " + std::to_string(n) + (torn ? " (torn)" : ""));
            TempDir dir;
            const Outcome o = RunChild(p, dir.path, n, torn);
            ASSERT_NE(o, Outcome::Failed) << "the purchase could not be played";
            auto after = engine::SqliteStore::OpenStore(dir.path.string());
            ASSERT_TRUE(after->NotSavedReason().empty()) << after->NotSavedReason();
            for (auto& e : fs::directory_iterator(dir.path))
                ASSERT_EQ(e.path().filename().string().rfind("progress.db.corrupt-", 0), std::string::npos)
                    << "the file was found damaged";
            EXPECT_EQ(p.wholeOrNone(*after), "");
            if (o == Outcome::Finished) {
                finished = true;
                EXPECT_TRUE(p.whole(*after)) << "the purchase finished but is not in the file";
            } else {
                killedAt = std::max(killedAt, n);
            }
        }
        EXPECT_TRUE(finished) << "the purchase never finished";
    }
    EXPECT_GE(killedAt, 2) << "the sweep should have killed the purchase at its writes";
}

std::string Expect(bool ok, const std::string& what) { return ok ? "" : what; }

}  // namespace

TEST(PurchaseKillSweep, UnlockingALevelOnTheStageSelectScreen) {
    Sweep({"unlock level 4 for 20 zombies",
           [](const std::shared_ptr<engine::KeyValueStore>& file) {
               scenarios::StageWorld w({{"starNum", 7}, {"zombiesNum", 21}}, {}, false, file);
               if (!w.Click("StageSelectBtn4")) return false;
               plan.armed = true;
               return w.Click("DialogMsgConfirmBtn") && w.Int("zombiesNum") == 1;
           },
           [](engine::KeyValueStore& s) {
               const int zombies = s.GetInt("zombiesNum", -1);
               const bool open = s.HasKey("levelPassStar4");
               return Expect(
                   (zombies == 21 && !open) || (zombies == 1 && open && s.GetInt("levelPassStar4", -1) == 0),
                   "zombies " + std::to_string(zombies) + ", level 4 " + (open ? "open" : "locked"));
           },
           [](engine::KeyValueStore& s) {
               return s.GetInt("zombiesNum", -1) == 1 && s.HasKey("levelPassStar4");
           }});
}

TEST(PurchaseKillSweep, BuyingATicketInTheRaffleShop) {
    Sweep({"one ticket for 50 zombies",
           [](const std::shared_ptr<engine::KeyValueStore>& file) {
               scenarios::RaffleWorld w({{"zombiesNum", 50}, {"ticketsNum", 0}}, {}, 7, file);
               if (!w.OpenRaffle() || !w.Click("TabBg2") || !w.Click("ShopOffer0")) return false;
               plan.armed = true;
               return w.Click("RaffleDialogBtn") && w.Int("ticketsNum") == 1;
           },
           [](engine::KeyValueStore& s) {
               const int zombies = s.GetInt("zombiesNum", -1), tickets = s.GetInt("ticketsNum", -1);
               return Expect((zombies == 50 && tickets == 0) || (zombies == 0 && tickets == 1),
                             "zombies " + std::to_string(zombies) + ", tickets " + std::to_string(tickets));
           },
           [](engine::KeyValueStore& s) { return s.GetInt("ticketsNum", -1) == 1; }});
}

constexpr int kMyId = 1234567;

TEST(PurchaseKillSweep, EnteringADrawWithATicket) {
    Sweep({"a ticket for an entry into the hourly draw",
           [](const std::shared_ptr<engine::KeyValueStore>& file) {
               scenarios::RaffleWorld w(
                   {{"ticketsNum", 3}, {"WinnerId_newUser", kMyId}, {"MyRaffleId", kMyId}}, {}, 7, file);
               w.SetClock(scenarios::At(2021, 3, 3, 14, 20, 0));
               if (!w.OpenRaffle() || !w.Click("ItemViewBtn_hour")) return false;
               plan.armed = true;
               return w.Click("RaffleDialogBtn") && w.Int("lastEntriesNum_hour", 0) == 1;
           },
           [](engine::KeyValueStore& s) {
               const int tickets = s.GetInt("ticketsNum", -1), entries = s.GetInt("lastEntriesNum_hour", 0);
               const std::string period = s.GetString("lastAttendTimeStr_hour", "none");
               return Expect((tickets == 3 && entries == 0 && period == "none") ||
                                 (tickets == 2 && entries == 1 && period == "2021-03-03:14"),
                             "tickets " + std::to_string(tickets) + ", entries " + std::to_string(entries) +
                                 ", period " + period);
           },
           [](engine::KeyValueStore& s) { return s.GetInt("lastEntriesNum_hour", 0) == 1; }});
}
