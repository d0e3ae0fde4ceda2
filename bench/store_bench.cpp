// Saved progress writes and reads on the SQLite store, and the cost of one engine frame.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/SqliteStore.h"

namespace {
namespace fs = std::filesystem;

// A fresh directory for each benchmark run, removed at the end. The benchmarks declare it before
// their store, so the store is destroyed first and the files are no longer in use when they are
// deleted.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string t = (fs::temp_directory_path() / "vozi-bench-XXXXXX").string();
        // mkdtemp writes the unique name over the X characters, so it needs the string's own
        // writable buffer.
        if (mkdtemp(t.data())) path = t;
    }
    ~TempDir() {
        // With an error code remove_all reports a failure there instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void BM_SqliteSetInt(benchmark::State& state) {
    TempDir dir;
    auto store = engine::SqliteStore::OpenStore(dir.path.string());
    // A store in memory would give a time that says nothing about SQLite, so the run is marked as
    // an error and the loop does not execute.
    if (store->Describe() == "memory") state.SkipWithError("the store runs in memory");
    int i = 0;
    for (auto _ : state) store->SetInt("zombiesNum", ++i);
}
BENCHMARK(BM_SqliteSetInt);

void BM_SqliteSetString(benchmark::State& state) {
    TempDir dir;
    auto store = engine::SqliteStore::OpenStore(dir.path.string());
    long long ts = 1766443500;
    // The rising number makes each write store a new value; building its text is part of the
    // measured time.
    for (auto _ : state) store->SetString("lastGetEnergyTs", std::to_string(++ts));
}
BENCHMARK(BM_SqliteSetString);

void BM_SqliteGetInt(benchmark::State& state) {
    TempDir dir;
    auto store = engine::SqliteStore::OpenStore(dir.path.string());
    // Puts 16 other rows beside the one being read, so the lookup has to find its key among 17.
    for (int k = 1; k <= 16; ++k) store->SetInt("levelPassStar" + std::to_string(k), k % 4);
    store->SetInt("zombiesNum", 20);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("zombiesNum", 0));
}
BENCHMARK(BM_SqliteGetInt);

void BM_SqliteGetMissingInt(benchmark::State& state) {
    TempDir dir;
    auto store = engine::SqliteStore::OpenStore(dir.path.string());
    // The key is never written here, so this times a lookup that finds nothing.
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("starNum", -1));
}
BENCHMARK(BM_SqliteGetMissingInt);

// For comparison: the same committed write with synchronous=FULL, which syncs the log on every
// commit (the store uses NORMAL).
void BM_RawUpsertSynchronousFull(benchmark::State& state) {
    TempDir dir;
    // The reset also closes this connection before the raw one opens the same file.
    engine::SqliteStore::OpenStore(dir.path.string()).reset();  // creates the table
    sqlite3* db = nullptr;
    sqlite3_open((dir.path / "progress.db").c_str(), &db);
    // The synchronous setting belongs to a connection, so it has to be made on this one.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, type, value) VALUES('zombiesNum', 'int', ?1) "
                       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &st, nullptr);
    int i = 0;
    // No transaction is opened, so SQLite commits at every step. The reset is needed before the
    // next value can be bound.
    for (auto _ : state) {
        sqlite3_bind_int(st, 1, ++i);
        if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    // Statements must be finalized first, or sqlite3_close refuses to close the connection.
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_RawUpsertSynchronousFull);

void BM_MemoryStoreSetInt(benchmark::State& state) {
    engine::MemoryStore store;
    int i = 0;
    for (auto _ : state) store.SetInt("zombiesNum", ++i);
}
BENCHMARK(BM_MemoryStoreSetInt);

// ---- engine frames --------------------------------------------------------------------------

class Ticker : public engine::Behaviour {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

void BM_FrameEmptyScene(benchmark::State& state) {
    engine::Engine eng;
    eng.Frame(1.f / 60.f);
    for (auto _ : state) eng.Frame(1.f / 60.f);
}
BENCHMARK(BM_FrameEmptyScene);

void BM_FrameWithBehaviours(benchmark::State& state) {
    engine::Engine eng;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        engine::GameObject::Create("ticker" + std::to_string(i))->AddComponent<Ticker>();
    // This frame runs before the timing loop, so only repeated Update calls are measured.
    eng.Frame(1.f / 60.f);  // Awake and Start out of the way
    for (auto _ : state) eng.Frame(1.f / 60.f);
    state.counters["objects"] = count;
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(200);

}  // namespace
