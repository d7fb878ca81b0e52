#include <gtest/gtest.h>

#include "common/files.h"
#include "common/text.h"
#include "core/outside_tools.h"
#include "core/records.h"
#include "core/session.h"
#include "database/unit_price_fixture.h"
#include "database/unit_price_transfer.h"
#include "database/unit_prices.h"

namespace quorvel {
namespace {

// What an outside tool would send for a transfer, and the line entry's preset as a [code] line.
std::string DirectRecord(const UnitPrice& p, Money quantity, int section, TransferSource source) {
    return FormatCommand(
        Command::Write(CommandName::DataWrite, DirectLine(p, quantity, section, source)));
}

std::string CodeRecord(const UnitPrice& p) {
    Command code = Command::Plain(CommandName::Code);
    code.preset = PresetOf(p);
    return FormatCommand(code);
}

using testing::M;
using testing::UnitPriceTest;
using testing::Valve;

UnitPriceFilter Filter(std::string category, std::string name, std::string text,
                       std::string nameText, std::string specText) {
    UnitPriceFilter f;
    f.category = std::move(category);
    f.name = std::move(name);
    f.text = std::move(text);
    f.nameText = std::move(nameText);
    f.specText = std::move(specText);
    return f;
}
UnitPriceFilter Text(std::string text) {
    return Filter("", "", std::move(text), "", "");
}
UnitPriceFilter Category(std::string category, std::string name = "") {
    return Filter(std::move(category), std::move(name), "", "", "");
}
UnitPriceFilter Texts(std::string name, std::string spec, std::string category = "") {
    return Filter(std::move(category), "", "", std::move(name), std::move(spec));
}

TEST(UnitPriceRecords, EveryFieldOfTheDirectAndCodeRecords) {
    const UnitPrice p = Valve();
    EXPECT_EQ(DirectRecord(p, M("23"), 4, TransferSource::Picker),
              "WM_DATAWRITE;仕切弁;10K 20A;個;2450.5;3260;600;800.25;23;23;0;0;30;0;;0;0.15;4;0;0;"
              "御支給品;");
    EXPECT_EQ(
        DirectRecord(p, M("2.5"), 1, TransferSource::Search),
        "WM_DATAWRITE;仕切弁;10K 20A;個;2450.5;3260;600;800.25;2.5;2.5;0;0;30;0;;0;0.15;1;0;0;"
        ";");
    // The kind travels as its box index: FLAG 30 is 金額欄摘要(数量なし), index 6.
    EXPECT_EQ(CodeRecord(p),
              "[code];仕切弁;10K 20A;個;2450.5;3260;0;0;600;800.25;0.15;6;御支給品;");
    UnitPrice odd = p;
    odd.flag = 99;
    EXPECT_EQ(GetField(CodeRecord(odd), 12), "0");
}

TEST(UnitPriceRecords, KindBoxIndexOfEveryFlag) {
    const int flags[] = {10, 20, 11, 21, 15, 25, 30, 12, 22};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(KindIndexOfFlag(flags[i]), i) << flags[i];
    EXPECT_EQ(KindIndexOfFlag(0), 0);
    EXPECT_EQ(KindIndexOfFlag(50), 0);
}

TEST(UnitPriceRecords, QuantityKeys) {
    struct Case {
        std::vector<std::pair<char, int>> keys;  // 't' tens key, 'u' units key
        std::vector<int> transferred;
    };
    const Case cases[] = {
        {{{'t', 2}, {'u', 3}}, {23}},
        {{{'t', 2}, {'u', 0}}, {20}},
        {{{'u', 0}}, {0}},
        {{{'t', 2}, {'t', 5}, {'u', 1}}, {51}},     // the last tens key counts
        {{{'t', 9}, {'u', 9}, {'u', 4}}, {99, 4}},  // nothing pending after a transfer
    };
    for (const Case& c : cases) {
        QuantityKeys keys;
        std::vector<int> transferred;
        for (auto [kind, digit] : c.keys) {
            if (kind == 't')
                keys.tens(digit);
            else
                transferred.push_back(keys.units(digit));
        }
        EXPECT_EQ(transferred, c.transferred);
        EXPECT_EQ(keys.pending(), 0);
    }
}

TEST_F(UnitPriceTest, StoredValuesComeBackExactlyAndUpdateKeepsHiddenColumns) {
    const std::string id = add(Valve());
    // Columns the pickers do not show, set by someone else.
    databases.Connect(databases.paths().estimate)
        ->execute(
            "UPDATE tanka SET Price2='7',Present_Construction3='8',TAG='t',YOSAN='5' "
            "WHERE ID=?",
            {id});
    auto stored = master.Find(kRegisteredPrices, id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(DirectRecord(*stored, M("1"), 1, TransferSource::Picker),
              DirectRecord(Valve(), M("1"), 1, TransferSource::Picker));

    UnitPrice changed = *stored;
    changed.name = "青銅仕切弁";
    changed.costPrice = M("0.0001");
    changed.amountText = "";
    ASSERT_TRUE(*master.Update(changed, "2026/12/13"));
    EXPECT_EQ(master.Find(kRegisteredPrices, id)->costPrice, M("0.0001"));
    EXPECT_EQ(databases.QueryRows(databases.paths().estimate,
                                  "SELECT Price2,Present_Construction3,TAG,YOSAN,created,modefied,"
                                  "ITEMNAME,OPT3 FROM tanka WHERE ID=?",
                                  {id})[0],
              (Row{"7", "8", "t", "5", "2026/12/12", "2026/12/13", "青銅仕切弁", ""}));

    // 修正登録 with no row chosen, or a row of another group, changes nothing.
    UnitPrice unchosen = changed;
    unchosen.id.clear();
    EXPECT_FALSE(*master.Update(unchosen, "2026/12/14"));
    UnitPrice otherGroup = changed;
    otherGroup.group = kSpecificationPrices;
    EXPECT_FALSE(*master.Update(otherGroup, "2026/12/14"));
    EXPECT_EQ(master.Find(kRegisteredPrices, id)->name, "青銅仕切弁");
    EXPECT_TRUE(user.shown().empty());
}

// The master keeps the kinds the kind box offers and amounts it gives back exactly; anything
// else is refused by Add and Update alike, which write nothing then.
TEST_F(UnitPriceTest, KindsAndAmountsTheMasterCannotKeepAreRefused) {
    struct Case {
        const char* what;
        void (*change)(UnitPrice&);
        const char* refusal;  // empty: stored and read back as it was
    };
    const Case cases[] = {
        {"every kind the box offers", [](UnitPrice&) {}, ""},
        {"a sum line", [](UnitPrice& p) { p.flag = 93; }, "種類 93 は単価に使えません"},
        {"a takeoff decimal line", [](UnitPrice& p) { p.flag = 120; }, "種類 120"},
        {"no kind", [](UnitPrice& p) { p.flag = 0; }, "種類 0"},
        {"the largest amount", [](UnitPrice& p) { p.costPrice = M("922337203685477.5807"); },
         "仕切(原価) 922337203685477.5807 は正確に保存できません"},
        {"the smallest amount", [](UnitPrice& p) { p.submittedPrice = M("-922337203685477.5808"); },
         "提出単価 -922337203685477.5808"},
        {"16 digits with decimals", [](UnitPrice& p) { p.listPrice = M("123456789012.3456"); },
         "定価 123456789012.3456"},
        {"16 digits, the last one a decimal",
         [](UnitPrice& p) { p.labourFactor = M("100000000000000.1"); }, "歩掛"},
        {"a tiny extra of a huge one",
         [](UnitPrice& p) { p.submittedExtra = M("-1000000000000.0001"); }, "付帯単価提出"},
        {"the largest whole amounts",
         [](UnitPrice& p) {
             p.costPrice = M("922337203685477");
             p.submittedPrice = M("-922337203685477");
         },
         ""},
        {"15 digits with decimals",
         [](UnitPrice& p) {
             p.listPrice = M("99999999999.9999");
             p.costExtra = M("-12345678901.2345");
             p.labourFactor = M("0.0001");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const UnitPriceKind& kind : UnitPriceKinds()) {
            UnitPrice price = Valve();
            price.flag = kind.flag;
            c.change(price);
            const auto rowsBefore = master.Rows(kRegisteredPrices, {});
            auto added = master.Add(price, "2026/12/12");
            const std::string stored = add(Valve());
            price.id = stored;
            auto updated = master.Update(price, "2026/12/13");
            if (*c.refusal) {
                EXPECT_FALSE(added);
                EXPECT_NE(added.notice().find(c.refusal), std::string::npos) << added.notice();
                EXPECT_FALSE(updated.has_value());
                EXPECT_EQ(updated.notice(), added.notice());
                EXPECT_EQ(master.Rows(kRegisteredPrices, {}).size(), rowsBefore.size() + 1);
                EXPECT_EQ(CodeRecord(*master.Find(kRegisteredPrices, stored)), CodeRecord(Valve()));
            } else {
                ASSERT_TRUE(added) << added.notice();
                ASSERT_TRUE(updated.has_value()) << updated.notice();
                EXPECT_TRUE(*updated);
                for (const std::string& id : {*added, stored}) {
                    const auto back = master.Find(kRegisteredPrices, id);
                    ASSERT_TRUE(back);
                    EXPECT_EQ(DirectRecord(*back, M("1"), 1, TransferSource::Picker),
                              DirectRecord(price, M("1"), 1, TransferSource::Picker));
                }
            }
            if (*c.refusal && !IsUnitPriceKind(price.flag)) break;  // the kind alone refuses
        }
    }
    EXPECT_TRUE(user.shown().empty());
}

// A price of another kind stored by an older program or by hand is refused where it would go
// into a sheet: the sheet, the line entry's preset and the record stay as they were.
TEST_F(UnitPriceTest, AStoredPriceOfAnotherKindIsNotTransferred) {
    const std::string good = add(Valve());
    const std::string sum = add(Valve());
    databases.Connect(databases.paths().estimate)
        ->execute("UPDATE tanka SET FLAG=93 WHERE ID=?", {sum});
    const int before = session->document().lineCount();
    EXPECT_FALSE(TransferUnitPrice(*session, master, 1, sum, M("1"), TransferSource::Picker));
    EXPECT_NE(user.lastMessage().find("種類 93 は単価に使えません"), std::string::npos)
        << user.lastMessage();
    EXPECT_EQ(session->document().lineCount(), before);
    EXPECT_EQ(SearchAndTransfer(*session, master, 1, Text("仕切弁")), SearchOutcome::Several);
    ASSERT_TRUE(TransferUnitPrice(*session, master, 1, good, M("1"), TransferSource::Picker));
    EXPECT_EQ(session->document().lineCount(), before + 1);
}

// A stored unit price travels into a sheet as a ';'-separated line: a ';' typed into any of its
// texts (a picker's 新規登録 or 修正登録, db tanka add or update) is stored as the full-width one,
// and a transfer writes each text into its own field.
TEST_F(UnitPriceTest, ASemicolonInAStoredTextStaysInItsField) {
    UnitPrice typed = Valve();
    typed.name = "仕切;弁";
    typed.specification = "10K;20A";
    typed.unit = "個;";
    const std::string id = add(typed);
    auto stored = master.Find(kRegisteredPrices, id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "仕切；弁");
    EXPECT_EQ(stored->specification, "10K；20A");
    EXPECT_EQ(stored->unit, "個；");
    EXPECT_EQ(stored->amountText, "御支給品");
    stored->amountText = "御;支給品";
    ASSERT_TRUE(*master.Update(*stored, "2026/12/13"));
    EXPECT_EQ(master.Find(kRegisteredPrices, id)->amountText, "御；支給品");

    ASSERT_TRUE(TransferUnitPrice(*session, master, 1, id, M("2"), TransferSource::Picker));
    const LineRecord& line = session->document().lines.at(1);
    EXPECT_EQ(line.get(line::Name), "仕切；弁;10K；20A");
    EXPECT_EQ(line.get(line::Unit), "個；");
    EXPECT_EQ(line.get(line::AmountText), "御；支給品");
    EXPECT_EQ(line.get(line::SubmittedQuantity), M("2"));
    EXPECT_EQ(line.get(line::Kind), Valve().flag);
}

TEST_F(UnitPriceTest, SearchesMatchTypedTextLiterallyAndCategoriesExactly) {
    auto row = [&](const char* category, const char* name, const char* spec, int group = 1) {
        UnitPrice p = Valve();
        p.group = group;
        p.category = category;
        p.name = name;
        p.specification = spec;
        return add(p);
    };
    const std::string percent = row("弁類", "割引100%品", "");
    const std::string under = row("弁類", "A_B管", "");
    const std::string plain = row("弁類", "AXB管", "");
    const std::string quoted = row("弁類'", "O'Neil", "50A");
    const std::string sub = row("弁類付属", "付属", "");
    row("配管", "管", "", kSpecificationPrices);

    auto ids = [&](const UnitPriceFilter& f, int group = 1) {
        std::vector<std::string> out;
        for (const UnitPrice& p : master.Rows(group, f))
            out.push_back(p.id);
        return out;
    };
    EXPECT_EQ(ids(Text("%")), (std::vector{percent}));
    EXPECT_EQ(ids(Text("_")), (std::vector{under}));
    EXPECT_EQ(ids(Text("A_B")), (std::vector{under}));
    EXPECT_EQ(ids(Text("'")), (std::vector{quoted}));
    EXPECT_EQ(ids(Text("50A")), (std::vector{quoted}));  // the 仕様 too
    EXPECT_EQ(ids(Text("\\")), (std::vector<std::string>{}));
    // The category matches whole: 弁類 is not 弁類付属 nor 弁類'.
    EXPECT_EQ(ids(Category("弁類")), (std::vector{percent, under, plain}));
    EXPECT_EQ(ids(Category("弁類付属")), (std::vector{sub}));
    EXPECT_EQ(master.Categories(1), (std::vector<std::string>{"弁類", "弁類'", "弁類付属"}));
    EXPECT_EQ(master.Categories(1, Text("付属")), (std::vector<std::string>{"弁類付属"}));
    EXPECT_EQ(ids(Text("管"), 1).size(), 2u);
    EXPECT_EQ(ids({}, 1).size(), 5u);
    EXPECT_EQ(master.Rows(1, {}, 2).size(), 2u);
}

TEST_F(UnitPriceTest, SpecificationPricesBrowseByCategoryNameAndSpecification) {
    auto row = [&](const char* category, const char* name, const char* spec) {
        UnitPrice p = Valve();
        p.group = kSpecificationPrices;
        p.category = category;
        p.name = name;
        p.specification = spec;
        return add(p);
    };
    row("給水", "鋼管", "20A");
    const std::string b = row("給水", "鋼管", "25A");
    row("給水", "銅管", "20A");
    row("排水", "鋼管", "25A");
    EXPECT_EQ(master.Names(10, Category("給水")), (std::vector<std::string>{"鋼管", "銅管"}));
    EXPECT_EQ(master.Rows(10, Category("給水", "鋼管")).size(), 2u);
    // Both texts must be found; one text alone narrows by its field.
    EXPECT_EQ(master.Rows(10, Texts("鋼", "25", "給水")).at(0).id, b);
    EXPECT_EQ(master.Rows(10, Texts("", "20A")).size(), 2u);
    EXPECT_EQ(master.Categories(10, Texts("銅", "")), (std::vector<std::string>{"給水"}));
    EXPECT_EQ(master.Names(10, Texts("", "25A")), (std::vector<std::string>{"鋼管"}));
}

TEST_F(UnitPriceTest, SearchOutcomesAndTransfersThroughTheIntake) {
    const std::string only = add(Valve());
    UnitPrice pipe = Valve();
    pipe.name = "鋼管";
    pipe.specification = "SGP 20A";
    pipe.flag = 20;
    add(pipe);
    pipe.specification = "SGP 25A";
    add(pipe);

    struct Case {
        std::string text;
        SearchOutcome outcome;
        std::string notice;
    };
    const Case cases[] = {
        {"", SearchOutcome::NothingTyped, ""},
        {"ない", SearchOutcome::NotFound, "見つかりませんでした"},
        {"鋼管", SearchOutcome::Several, ""},
        {"弁", SearchOutcome::Transferred, ""},
    };
    for (const Case& c : cases) {
        const std::size_t before = user.shown().size();
        EXPECT_EQ(SearchAndTransfer(*session, master, 1, Text(c.text)), c.outcome) << c.text;
        EXPECT_EQ(user.shown().size() > before ? user.lastMessage() : "", c.notice) << c.text;
    }
    // The one hit went into line 1 with quantity 1, no origin and no amount text.
    const LineRecord& hit = session->document().lines.at(1);
    EXPECT_EQ(hit.get(line::Name), "仕切弁;10K 20A");
    EXPECT_EQ(hit.get(line::CostQuantity), M("1"));
    EXPECT_EQ(hit.get(line::CostUnitPrice), M("2450.5"));
    EXPECT_EQ(hit.get(line::SubmittedExtraPrice), M("800.25"));
    EXPECT_EQ(hit.get(line::Kind), 30);
    EXPECT_EQ(hit.get(line::AmountText), "");

    // A picker transfer of 23 writes at the selection, moved down by the first write.
    ASSERT_TRUE(TransferUnitPrice(*session, master, 1, only, M("23"), TransferSource::Picker));
    const LineRecord& second = session->document().lines.at(2);
    EXPECT_EQ(second.get(line::SubmittedQuantity), M("23"));
    EXPECT_EQ(second.get(line::AmountText), "御支給品");
    EXPECT_EQ(second.get(line::LabourFactor), M("0.15"));
    EXPECT_FALSE(TransferUnitPrice(*session, master, 1, "9999", M("1"), TransferSource::Picker));

    // On the breakdown sheet the intake ignores the line.
    session->ShowSheet(0);
    EXPECT_FALSE(TransferUnitPrice(*session, master, 1, only, M("1"), TransferSource::Picker));
}

TEST_F(UnitPriceTest, RegisteringSelectedLinesSplitsNameAndSpecification) {
    session->Intake("WM_DATAWRITE;バルブ;50A;個;100;120;10;12;1;1;0;0;11;0;;0;0.5;1;0;0;別途;");
    session->Intake("WM_DATAWRITE;撤去;;式;5;6;0;0;1;1;0;0;30;0;;0;0;1;0;0;;");
    session->selection() = {1, 5};  // beyond the last line: only lines that exist
    EXPECT_EQ(RegisterSelectedLines(*session, master, kSpecificationPrices, "2026/12/12"), 2);
    EXPECT_EQ(user.lastMessage(), "取り込みました。\r\n");
    const auto rows = master.Rows(kSpecificationPrices, Category(kRegisteredCategory));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(CodeRecord(rows[0]), "[code];バルブ;50A;個;100;120;0;0;10;12;0.5;2;別途;");
    EXPECT_EQ(rows[1].name, "撤去");
    EXPECT_EQ(rows[1].specification, "");

    session->ShowSheet(0);
    EXPECT_EQ(RegisterSelectedLines(*session, master, kRegisteredPrices, "2026/12/12"), 0);
    EXPECT_EQ(user.lastMessage(), "現在は内訳モードです。");
}

TEST_F(UnitPriceTest, RenameDeleteAndAStatementFailureThrows) {
    const std::string id = add(Valve());
    UnitPrice spec = Valve();
    spec.group = kSpecificationPrices;
    add(spec);
    EXPECT_EQ(master.RenameCategory("弁類", "バルブ", "2026/12/13"), 2);
    EXPECT_EQ(master.Categories(10), (std::vector<std::string>{"バルブ"}));
    EXPECT_FALSE(master.Delete(kSpecificationPrices, id));  // not of that group
    EXPECT_TRUE(master.Delete(kRegisteredPrices, id));
    EXPECT_FALSE(master.Find(kRegisteredPrices, id));
    databases.Connect(databases.paths().estimate)->executeScript("DROP TABLE tanka;");
    EXPECT_THROW(master.Add(Valve(), "2026/12/12"), DatabaseError);
}

TEST_F(UnitPriceTest, OutsideToolsStartWithTheirArgumentWhenPresent) {
    EXPECT_FALSE(StartOutsideTool(*session, OutsideTool::StandardPrices));
    EXPECT_NE(user.lastMessage().find("pricereg_a"), std::string::npos);
    EXPECT_TRUE(launches.empty());

    for (const char* name : {"pricereg_a", "pricereg_b", "fittings"})
        WriteFileAtomically(folder / "program" / name, "");
    session->document().header.set(header::DataLevel, 3);
    ASSERT_TRUE(StartOutsideTool(*session, OutsideTool::PipingPrices));
    ASSERT_TRUE(StartOutsideTool(*session, OutsideTool::AccessoryPrices));
    ASSERT_TRUE(StartOutsideTool(*session, OutsideTool::Fittings, 2));
    ASSERT_EQ(launches.size(), 3u);
    EXPECT_EQ(launches[0].first, folder / "program" / "pricereg_a");
    EXPECT_EQ(launches[0].second, (std::vector<std::string>{";" + PathText(folder / "db") + ";;0;" +
                                                            PathText(folder / "work") + ";"}));
    EXPECT_EQ(launches[1].second, (std::vector<std::string>{"2;1;0;0;;"}));
    EXPECT_EQ(
        launches[2].second,
        (std::vector<std::string>{"0;1;3;0;;" + PathText(folder / "work" / "ex_data") + ";"}));
}

}  // namespace
}  // namespace quorvel
