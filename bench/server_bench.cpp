// The two engines side by side: one page of the estimate list (100 rows sorted by amount) over
// many stored estimates, and saving a 30,000-line estimate, each against a bare query of the
// same rows on a connection kept open. Argument 0 is the SQLite files, 1 the server.
//
//   QUORVEL_BENCH_SERVER='host=/tmp/s user=quorvel dbname=bench' \
//   QUORVEL_BENCH_ESTIMATES=1000000 build/bin/server_bench --benchmark_repetitions=5 \
//       --benchmark_report_aggregates_only
//
// The server database must be empty (scripts/test-database-server.sh starts a scratch server).
// Without QUORVEL_BENCH_SERVER only the files run.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "common/cp932.h"
#include "core/estimate_files.h"
#include "core/workspace.h"
#include "database/estimate_list.h"
#include "database/estimate_store.h"
#include "database/postgres.h"
#include "large_estimate.h"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

std::string serverSetting() {
    const char* server = std::getenv("QUORVEL_BENCH_SERVER");
    return server ? server : "";
}

long long storedEstimates() {
    const char* count = std::getenv("QUORVEL_BENCH_ESTIMATES");
    return count ? std::atoll(count) : 1000000;
}

struct Scratch {
    Scratch() {
        std::random_device random;
        path = fs::temp_directory_path() / ("quorvel-serverbench-" + std::to_string(random()));
        fs::create_directories(path / "db");
    }
    ~Scratch() { fs::remove_all(path); }
    fs::path path;
};

// The databases of an engine, filled once with the stored estimates: a few lines of text each,
// amounts spread at random, written by one statement that generates the rows on each engine.
struct Engine {
    Scratch scratch;
    ScriptedUser user;
    std::unique_ptr<Databases> databases;

    explicit Engine(bool server) {
        databases = std::make_unique<Databases>(DatabasePaths::In(scratch.path / "db"), user,
                                                "bench", server ? serverSetting() : "");
        databases->Prepare(scratch.path, {});
        const auto connection = databases->Connect(databases->paths().estimate);
        const std::string n = std::to_string(storedEstimates());
        connection->executeScript(
            server ? "INSERT INTO estimate(estnumber,ATESAKI_1,NWHERE,CONSTRACT_1,ALLGTOTAL,"
                     "OUTTANTO,created,modified,status,tag1str,data) SELECT 'E'||i,'顧客'||(i%300),"
                     "'工事'||i,'現場',(hashint4(i)::bigint & 67108863),'担当',"
                     "'2026-01-01 00:00:00','2026-01-01 00:00:00',(i%7)::text,'タグ'||(i%20),"
                     "repeat('配管用炭素鋼鋼管（白）;SGP 20A'||chr(13)||chr(10),5) "
                     "FROM generate_series(1," +
                         n + ") i; ANALYZE estimate;"
                   : "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" + n +
                         ") INSERT INTO estimate(estnumber,ATESAKI_1,NWHERE,CONSTRACT_1,ALLGTOTAL,"
                         "OUTTANTO,created,modified,status,tag1str,data) SELECT 'E'||i,'顧客'||"
                         "(i%300),'工事'||i,'現場',abs(random()%67108864),'担当',"
                         "'2026-01-01 00:00:00','2026-01-01 00:00:00',i%7,'タグ'||(i%20),"
                         "replace(printf('%.5c',' '),' ','配管用炭素鋼鋼管（白）;SGP 20A'||"
                         "char(13,10)) FROM n; ANALYZE;");
    }
};

Engine& engine(bool server) {
    static std::unique_ptr<Engine> engines[2];
    if (!engines[server]) engines[server] = std::make_unique<Engine>(server);
    return *engines[server];
}

bool skipped(benchmark::State& state) {
    if (state.range(0) == 1 && serverSetting().empty()) {
        state.SkipWithError("QUORVEL_BENCH_SERVER is not set");
        return true;
    }
    return false;
}

void BM_ListPage(benchmark::State& state) {
    if (skipped(state)) return;
    const Databases& databases = *engine(state.range(0) == 1).databases;
    ListQuery query;
    query.sort = 8;
    query.perPage = 100;
    for (auto _ : state) {
        ListPage page = QueryEstimateList(databases, query);
        benchmark::DoNotOptimize(page.rows.size());
    }
    state.counters["stored"] = static_cast<double>(storedEstimates());
}
BENCHMARK(BM_ListPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Baseline: the page's rows by the same SQL on a connection kept open, without the count.
void BM_ListPageBareQuery(benchmark::State& state) {
    if (skipped(state)) return;
    const Databases& databases = *engine(state.range(0) == 1).databases;
    const auto connection = databases.Connect(databases.paths().estimate);
    for (auto _ : state) {
        benchmark::DoNotOptimize(connection->query(
            "select estnumber,status,atesaki_1,nwhere,CONSTRACT_1,ALLGTOTAL,OUTTANTO,created "
            "FROM estimate order by ALLGTOTAL desc limit 100"));
    }
}
BENCHMARK(BM_ListPageBareQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveLargeEstimate(benchmark::State& state) {
    if (skipped(state)) return;
    const bool server = state.range(0) == 1;
    Scratch scratch;
    ScriptedUser user;
    Databases databases(DatabasePaths::In(scratch.path / "db"), user, "bench",
                        server ? serverSetting() : "");
    databases.Prepare(scratch.path, {});
    EstimateStore store(databases);
    EstimateDocument document;
    Workspace workspace(document, scratch.path / "work");
    workspace.Unpack(bench::largeEstimate("B-" + std::to_string(server)));
    workspace.RestoreHead(Checkpoint::Work);
    for (auto _ : state)
        store.Save(workspace);
}
BENCHMARK(BM_SaveLargeEstimate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Baseline: the same text into the same row by one statement on a connection kept open.
void BM_SaveBareStatement(benchmark::State& state) {
    if (skipped(state)) return;
    const Databases& databases = *engine(state.range(0) == 1).databases;
    const std::string text = DecodeCp932(FormatEstimateBytes(bench::largeEstimate("B-2")));
    const auto connection = databases.Connect(databases.paths().estimate);
    for (auto _ : state) {
        connection->execute(
            "INSERT INTO estimate(estnumber,data) VALUES(?,?) "
            "ON CONFLICT(estnumber) DO UPDATE SET data=excluded.data",
            {std::string("B-2"), text});
    }
}
BENCHMARK(BM_SaveBareStatement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
