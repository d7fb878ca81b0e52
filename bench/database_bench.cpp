// Saving a large estimate (100 sections of 300 lines) to the database against a bare prepared
// insert of the same text; over 100,000 stored estimates, one page of the estimate list and the
// workbook of all of them, each against a bare query of the same rows.
//
//   build-bench/bin/database_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <random>

#include "common/compiler.h"
#include "common/cp932.h"
#include "common/files.h"
#include "core/workspace.h"
#include "database/estimate_list.h"
#include "database/estimate_store.h"
#include "forms/estimate_list_export.h"
#include "large_estimate.h"

namespace {

using namespace quorvel;
using bench::largeEstimate;
namespace fs = std::filesystem;

constexpr int kStoredEstimates = 100000;

class Scratch {
  public:
    Scratch() {
        std::random_device random;
        path = fs::temp_directory_path() / ("quorvel-dbbench-" + std::to_string(random()));
        fs::create_directories(path / "db");
    }
    ~Scratch() { fs::remove_all(path); }
    fs::path path;
};

void BM_SaveEstimate(benchmark::State& state) {
    Scratch scratch;
    ScriptedUser user;
    Databases databases(DatabasePaths::In(scratch.path / "db"), user, "bench");
    databases.Prepare(scratch.path, {});
    EstimateStore store(databases);
    EstimateDocument document;
    Workspace workspace(document, scratch.path / "work");
    workspace.Unpack(largeEstimate("B-1"));
    workspace.RestoreHead(Checkpoint::Work);
    for (auto _ : state)
        store.Save(workspace);
}
BENCHMARK(BM_SaveEstimate)->Unit(benchmark::kMillisecond);

// Baseline: the same text put into the same table by one prepared statement.
void BM_BareInsertBaseline(benchmark::State& state) {
    Scratch scratch;
    ScriptedUser user;
    Databases databases(DatabasePaths::In(scratch.path / "db"), user, "bench");
    databases.Prepare(scratch.path, {});
    std::string text = DecodeCp932(FormatEstimateBytes(largeEstimate("B-1")));
    for (auto _ : state) {
        Connection connection(databases.paths().estimate);
        connection.execute("INSERT OR REPLACE INTO estimate(estnumber,data) VALUES(?,?)",
                           {std::string("B-1"), text});
    }
}
BENCHMARK(BM_BareInsertBaseline)->Unit(benchmark::kMillisecond);

// 100,000 stored estimates of a few lines each (their text in `data`), put in by one transaction
// of bound inserts; built once for every list benchmark.
const Databases& listDatabase() {
    static Scratch scratch;
    static ScriptedUser user;
    static Databases databases(DatabasePaths::In(scratch.path / "db"), user, "bench");
    static bool filled = false;
    if (!filled) {
        databases.Prepare(scratch.path, {});
        EstimateImage small = largeEstimate("");
        small.sections.resize(1);
        small.sheets.erase(small.sheets.upper_bound(1), small.sheets.end());
        small.sheets[1].resize(20);
        std::string text = DecodeCp932(FormatEstimateBytes(small));
        Connection connection(databases.paths().estimate);
        connection.executeScript("BEGIN;");
        std::mt19937 random(42);
        for (int i = 0; i < kStoredEstimates; ++i) {
            QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
            connection.execute(
                "INSERT INTO estimate(estnumber,ATESAKI_1,NWHERE,CONSTRACT_1,ALLGTOTAL,OUTTANTO,"
                "created,modified,status,tag1str,data) VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                {"E" + std::to_string(i), "顧客" + std::to_string(i % 300),
                 "工事" + std::to_string(i), "現場", std::to_string(random() % 100000000), "担当",
                 "2026-01-01 00:00:00", "2026-01-01 00:00:00", std::to_string(i % 7),
                 "タグ" + std::to_string(i % 20), text});
            QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
        }
        connection.executeScript("COMMIT;");
        filled = true;
    }
    return databases;
}

// Steps through a statement reading every column as text, as any reader of the rows must.
std::size_t readAll(sqlite3_stmt* statement) {
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, c));
        }
    }
    return bytes;
}

constexpr const char* kListSelect =
    "select estnumber,status,atesaki_1,nwhere,CONSTRACT_1,ALLGTOTAL,OUTTANTO,created FROM "
    "estimate";

// One page of 100 sorted by amount (descending), page 1 and page 500.
void BM_ListPage(benchmark::State& state) {
    const Databases& databases = listDatabase();
    ListQuery query;
    query.sort = 8;
    query.perPage = 100;
    query.page = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ListPage page = QueryEstimateList(databases, query);
        benchmark::DoNotOptimize(page.rows.size());
    }
    state.counters["stored"] = kStoredEstimates;
}
BENCHMARK(BM_ListPage)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond);

// Baseline: the same 100 rows by the same SQL straight through SQLite, on a connection kept
// open and without the count.
void BM_ListPageBareQuery(benchmark::State& state) {
    Connection connection(listDatabase().paths().estimate);
    const std::string sql = std::string(kListSelect) +
                            " order by ALLGTOTAL desc limit 100 offset " +
                            std::to_string((state.range(0) - 1) * 100);
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(connection.handle(), sql.c_str(), -1, &statement, nullptr);
        benchmark::DoNotOptimize(readAll(statement));
        sqlite3_finalize(statement);
    }
}
BENCHMARK(BM_ListPageBareQuery)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond);

// Every stored estimate, sorted by amount, written as a workbook.
void BM_ListWorkbook(benchmark::State& state) {
    const Databases& databases = listDatabase();
    Scratch scratch;
    ListQuery query;
    query.sort = 8;
    for (auto _ : state)
        WriteEstimateListWorkbook(databases, query, true, "受渡場所", "物件名称",
                                  scratch.path / "一覧.xlsx");
    state.counters["bytes"] = static_cast<double>(fs::file_size(scratch.path / "一覧.xlsx"));
}
BENCHMARK(BM_ListWorkbook)->Unit(benchmark::kMillisecond);

// Baseline: the same rows read by the same SQL straight through SQLite.
void BM_ListAllRowsBareQuery(benchmark::State& state) {
    Connection connection(listDatabase().paths().estimate);
    const std::string sql = std::string(kListSelect) + " order by ALLGTOTAL desc";
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(connection.handle(), sql.c_str(), -1, &statement, nullptr);
        benchmark::DoNotOptimize(readAll(statement));
        sqlite3_finalize(statement);
    }
}
BENCHMARK(BM_ListAllRowsBareQuery)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
