// Saving a large estimate (100 sections of 300 lines) to the database against a bare prepared
// insert of the same text, and one page of the estimate list over 100,000 stored estimates.
//
//   build-bench/bin/database_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include <random>

#include "common/compiler.h"
#include "common/cp932.h"
#include "common/files.h"
#include "core/workspace.h"
#include "database/estimate_list.h"
#include "database/estimate_store.h"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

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

EstimateImage largeEstimate(const std::string& number) {
    EstimateImage image;
    image.header.set(header::EstimateNumber, number);
    image.header.set(header::Addressee1, "株式会社髙橋設備");
    for (int n = 1; n <= 100; ++n) {
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Name, "空調設備工事 " + std::to_string(n));
        image.sections.push_back(row);
        for (int i = 1; i <= 300; ++i) {
            LineRecord l;
            l.set(line::Name, "配管用炭素鋼鋼管（白）;SGP 20A " + std::to_string(i));
            l.set(line::Kind, 10);
            l.set(line::Unit, "ｍ");
            l.set(line::CostQuantity, Money::fromInteger(i));
            l.set(line::SubmittedQuantity, Money::fromInteger(i));
            l.set(line::CostUnitPrice, Money::fromInteger(980));
            l.set(line::SubmittedUnitPrice, Money::fromInteger(1250));
            image.sheets[n].push_back(l);
        }
    }
    return image;
}

void BM_SaveEstimate(benchmark::State& state) {
    Scratch scratch;
    ScriptedUser user;
    Databases databases(DatabasePaths::In(scratch.path / "db"), user, "bench");
    databases.Prepare(scratch.path, {});
    EstimateStore store(databases);
    EstimateDocument document;
    Workspace workspace(document, scratch.path / "work");
    workspace.Unpack(largeEstimate("B-1"));
    workspace.RestoreHead("WRK");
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

// 100,000 stored estimates of a few lines each; one page of 100 sorted by amount.
void BM_ListPage(benchmark::State& state) {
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
        for (int i = 0; i < 100000; ++i) {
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
    ListQuery query;
    query.sort = 8;
    query.perPage = 100;
    query.page = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ListPage page = QueryEstimateList(databases, query);
        benchmark::DoNotOptimize(page.rows.size());
    }
    state.counters["stored"] = 100000;
}
BENCHMARK(BM_ListPage)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
