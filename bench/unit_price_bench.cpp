// The unit-price master with 50,000 rows (group 1 in 100 categories of 500, and as many
// 仕様単価): the side panel's category list and rows of one category, and the
// searches of the side panel and the pickers, against a bare SELECT of the same rows with the
// same statement shape and no row conversion.
//
//   build-bench/bin/unit_price_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include <random>

#include "database/unit_prices.h"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

constexpr int kRows = 50000;
constexpr int kCategories = 100;

struct Master {
    Master() {
        std::random_device random;
        path = fs::temp_directory_path() / ("quorvel-tankabench-" + std::to_string(random()));
        fs::create_directories(path / "db");
        databases = std::make_unique<Databases>(DatabasePaths::In(path / "db"), user, "bench");
        databases->Prepare(path, {});
        Connection connection(databases->paths().estimate);
        connection.executeScript("BEGIN;");
        for (int i = 0; i < kRows; ++i) {
            const int group = i % 2 ? kSpecificationPrices : kRegisteredPrices;
            const std::string category = "カテゴリー" + std::to_string(i % kCategories);
            // One row in a thousand is a valve; the rest are pipes of many sizes.
            const std::string name = i % 1000 == 7 ? "青銅仕切弁" : "配管用炭素鋼鋼管";
            connection.execute(
                "INSERT INTO tanka(GROUPID,CATEGORY,ITEMNAME,ITEMSIZE,Construction,CI,FLAG,"
                "NET_Price,Price1,Fixed_Price,Net_Construction,Present_Construction1,OPT3) "
                "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                {std::to_string(group), category, name, "SGP " + std::to_string(i % 300) + "A",
                 "0.125", "ｍ", "20", "1234.5", "1650", "2300", "420", "560", ""});
        }
        connection.executeScript("COMMIT;");
    }
    ~Master() { fs::remove_all(path); }

    static Master& get() {
        static Master master;
        return master;
    }

    fs::path path;
    ScriptedUser user;
    std::unique_ptr<Databases> databases;
};

UnitPriceFilter inCategory(const std::string& category) {
    UnitPriceFilter filter;
    filter.category = category;
    return filter;
}

UnitPriceFilter searching(const std::string& text) {
    UnitPriceFilter filter;
    filter.text = text;
    return filter;
}

void BM_Categories(benchmark::State& state) {
    UnitPriceMaster master(*Master::get().databases);
    for (auto _ : state)
        benchmark::DoNotOptimize(master.Categories(kRegisteredPrices));
}
BENCHMARK(BM_Categories)->Unit(benchmark::kMillisecond);

// What the side panel reads when the program starts: each tab's categories, then the rows of the
// first category (the 仕様単価 tab through its first name).
void BM_StartUpReads(benchmark::State& state) {
    UnitPriceMaster master(*Master::get().databases);
    for (auto _ : state) {
        for (int group : {kRegisteredPrices, kSpecificationPrices}) {
            const auto categories = master.Categories(group);
            UnitPriceFilter filter = inCategory(categories.at(0));
            if (group == kSpecificationPrices) filter.name = master.Names(group, filter).at(0);
            benchmark::DoNotOptimize(master.Rows(group, filter));
        }
    }
}
BENCHMARK(BM_StartUpReads)->Unit(benchmark::kMillisecond);

// The side panel's grid: every row of one category.
void BM_ListCategory(benchmark::State& state) {
    UnitPriceMaster master(*Master::get().databases);
    for (auto _ : state)
        benchmark::DoNotOptimize(master.Rows(kRegisteredPrices, inCategory("カテゴリー42")));
}
BENCHMARK(BM_ListCategory)->Unit(benchmark::kMillisecond);

// The side panel's search: two rows tell one hit from several.
void BM_SidePanelSearch(benchmark::State& state) {
    UnitPriceMaster master(*Master::get().databases);
    for (auto _ : state)
        benchmark::DoNotOptimize(master.Rows(kRegisteredPrices, searching("仕切弁"), 2));
}
BENCHMARK(BM_SidePanelSearch)->Unit(benchmark::kMillisecond);

// A picker's search that finds few rows: the whole group is looked through.
void BM_PickerSearch(benchmark::State& state) {
    UnitPriceMaster master(*Master::get().databases);
    for (auto _ : state)
        benchmark::DoNotOptimize(master.Rows(kRegisteredPrices, searching("仕切弁"), kPickerRows));
}
BENCHMARK(BM_PickerSearch)->Unit(benchmark::kMillisecond);

// Every hit of a search that matches every row of the group (no limit).
void BM_SearchEveryRow(benchmark::State& state) {
    UnitPriceMaster master(*Master::get().databases);
    for (auto _ : state)
        benchmark::DoNotOptimize(master.Rows(kRegisteredPrices, searching("SGP")));
}
BENCHMARK(BM_SearchEveryRow)->Unit(benchmark::kMillisecond);

// Baselines: the same statements on a bare connection, rows read as text and not converted.
void bare(benchmark::State& state, const std::string& sql, const std::vector<SqlValue>& values) {
    const Databases& databases = *Master::get().databases;
    for (auto _ : state) {
        Connection connection(databases.paths().estimate);
        benchmark::DoNotOptimize(connection.query(sql, values));
    }
}

constexpr const char* kColumns =
    "SELECT ID,GROUPID,CATEGORY,ITEMNAME,ITEMSIZE,CI,FLAG,Construction,NET_Price,Price1,"
    "Fixed_Price,Net_Construction,Present_Construction1,OPT3 FROM tanka WHERE GROUPID=?";

void BM_BareListCategoryBaseline(benchmark::State& state) {
    bare(state, std::string(kColumns) + " AND CATEGORY=?", {"1", "カテゴリー42"});
}
BENCHMARK(BM_BareListCategoryBaseline)->Unit(benchmark::kMillisecond);

void BM_BareSearchBaseline(benchmark::State& state) {
    bare(state, std::string(kColumns) + " AND (ITEMNAME LIKE ? OR ITEMSIZE LIKE ?) LIMIT 100",
         {"1", "%仕切弁%", "%仕切弁%"});
}
BENCHMARK(BM_BareSearchBaseline)->Unit(benchmark::kMillisecond);

void BM_BareSearchEveryRowBaseline(benchmark::State& state) {
    bare(state, std::string(kColumns) + " AND (ITEMNAME LIKE ? OR ITEMSIZE LIKE ?)",
         {"1", "%SGP%", "%SGP%"});
}
BENCHMARK(BM_BareSearchEveryRowBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
