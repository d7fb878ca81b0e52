/*
 * Implements the `db tanka` subcommands over the unit-price master: listing, adding, updating and
 * deleting rows of group 1 or 10, renaming a category across groups, and printing a transfer or
 * code command line for one row. Tanka wraps run, which dispatches on args[0]; each branch reads
 * its positional words and known options through parse, checks the group and numbers with helpers
 * that throw TankaUsage, and then calls UnitPriceMaster. A TankaUsage that reaches Tanka becomes
 * exit code 2 with the usage text. Refusals and unknown ids go to err with exit code 1, and
 * success writes JSON or a command line to out and returns 0.
 */
#include "tanka_commands.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "common/compiler.h"
#include "common/text.h"
#include "common/user_interaction.h"
#include "core/totals_report.h"
#include "database/unit_price_transfer.h"
#include "database/unit_prices.h"

namespace quorvel::cli {

// Printed after the notice whenever a TankaUsage reaches Tanka.
const char* const kTankaUsage =
    "  tanka list --group G [--category C] [--search TEXT | --name N --spec S]\n"
    "                               単価マスター (G: 1 登録単価, 10 仕様単価) を JSON "
    "で表示します\n"
    "  tanka add --group G --name N [--category C] [--spec S] [--unit U] [--kind FLAG]\n"
    "            [--labour X] [--cost X] [--submitted X] [--list X] [--cost-extra X]\n"
    "            [--submitted-extra X] [--note T]\n"
    "  tanka update ID --group G [add と同じ項目]   指定しない項目はそのまま\n"
    "  tanka delete ID --group G\n"
    "  tanka rename-category OLD NEW  すべてのグループのカテゴリー名を変更します\n"
    "  tanka record ID QTY --section N  単価を転記する WM_DATAWRITE 行を表示します\n"
    "  tanka code ID                明細入力へ渡す [code] 行を表示します\n";

namespace {

// Thrown only for mistakes in the command line; Tanka catches just this type and turns it into
// exit code 2, so other exceptions pass through unchanged.
class TankaUsage : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::string json(const std::string& text) {
    return JsonString(text);
}

// Amounts are written as quoted strings from toPlainText rather than JSON numbers, while group and
// kind are bare integers; every text field goes through JsonString.
std::string priceJson(const UnitPrice& p) {
    return "{\"id\":" + json(p.id) + ",\"group\":" + std::to_string(p.group) +
           ",\"category\":" + json(p.category) + ",\"name\":" + json(p.name) +
           ",\"spec\":" + json(p.specification) + ",\"unit\":" + json(p.unit) +
           ",\"kind\":" + std::to_string(p.flag) +
           ",\"labour\":" + json(p.labourFactor.toPlainText()) +
           ",\"cost\":" + json(p.costPrice.toPlainText()) +
           ",\"submitted\":" + json(p.submittedPrice.toPlainText()) +
           ",\"list\":" + json(p.listPrice.toPlainText()) +
           ",\"cost_extra\":" + json(p.costExtra.toPlainText()) +
           ",\"submitted_extra\":" + json(p.submittedExtra.toPlainText()) +
           ",\"note\":" + json(p.amountText) + "}";
}

// An empty vector gives "[]".
std::string listJson(const std::vector<std::string>& texts) {
    std::string out = "[";
    QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
    for (std::size_t i = 0; i < texts.size(); ++i)
        out += (i ? "," : "") + json(texts[i]);
    QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
    return out + "]";
}

// A bad integer is reported as a command-line mistake (exit 2) that names the option, not as a
// refusal.
int integer(const std::string& text, const char* what) {
    int value = 0;
    if (!ParseInteger(text, value))
        throw TankaUsage(std::string(what) + " は整数で指定します: " + text);
    return value;
}

Money money(const std::string& text, const std::string& what) {
    auto value = ParseDecimal(text);
    if (!value) throw TankaUsage(what + " は数値で指定します: " + text);
    return *value;
}

// --group is required and only the values of kRegisteredPrices and kSpecificationPrices pass, so
// for example "--group 5" throws.
int group(const std::map<std::string, std::string>& options) {
    auto found = options.find("--group");
    if (found == options.end()) throw TankaUsage("--group がありません");
    const int g = integer(found->second, "--group");
    if (g != kRegisteredPrices && g != kSpecificationPrices)
        throw TankaUsage("--group は 1 か 10 です");
    return g;
}

// The local date as ShortDate text, passed to Add, Update and RenameCategory.
std::string today() {
    std::time_t t = std::time(nullptr);
    return ShortDate(*std::localtime(&t));
}

// The row of either group with the id.
std::optional<UnitPrice> findAny(const UnitPriceMaster& master, const std::string& id) {
    // Group 1 is searched before group 10, so an id stored in both resolves to the group-1 row.
    for (int g : {kRegisteredPrices, kSpecificationPrices}) {
        if (auto price = master.Find(g, id)) return price;
    }
    return std::nullopt;
}

// Positional arguments first, then --option value pairs from the known ones.
struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
};

// args[0] is the action, so reading starts at index 1: up to `positional` plain words, stopping
// early at a word starting with "--", then strict option/value pairs. For example "update A1
// --group 1 --cost 500" with positional 1 gives {A1} and {--group:1, --cost:500}. Too few
// positional words, an option not in `known`, or an option with no value throws TankaUsage. A
// repeated option keeps its last value, and a surplus plain word is read as an option name and
// rejected.
Arguments parse(const std::vector<std::string>& args, std::size_t positional,
                const std::vector<std::string>& known) {
    Arguments parsed;
    std::size_t i = 1;
    for (; i < args.size() && parsed.positional.size() < positional; ++i) {
        if (args[i].starts_with("--")) break;
        parsed.positional.push_back(args[i]);
    }
    if (parsed.positional.size() < positional) throw TankaUsage("引数が足りません");
    for (; i < args.size(); i += 2) {
        if (std::find(known.begin(), known.end(), args[i]) == known.end())
            throw TankaUsage("不明な引数: " + args[i]);
        if (i + 1 >= args.size()) throw TankaUsage("値がありません: " + args[i]);
        parsed.options[args[i]] = args[i + 1];
    }
    return parsed;
}

// --group is listed so parse accepts it, but it is read by group and applyOptions never touches
// it.
const std::vector<std::string> kFieldOptions{
    "--group",      "--category",        "--name", "--spec",      "--unit",
    "--kind",       "--labour",          "--cost", "--submitted", "--list",
    "--cost-extra", "--submitted-extra", "--note"};

// Only fields whose option is present are overwritten, which lets update keep every unmentioned
// field of the stored row. A malformed number or kind throws midway, but only this local copy has
// been changed by then.
void applyOptions(UnitPrice& p, const std::map<std::string, std::string>& o) {
    auto text = [&](const char* key, std::string& field) {
        if (auto f = o.find(key); f != o.end()) field = f->second;
    };
    auto number = [&](const char* key, Money& field) {
        if (auto f = o.find(key); f != o.end()) field = money(f->second, key);
    };
    text("--category", p.category);
    text("--name", p.name);
    text("--spec", p.specification);
    text("--unit", p.unit);
    text("--note", p.amountText);
    if (auto f = o.find("--kind"); f != o.end()) p.flag = integer(f->second, "--kind");
    number("--labour", p.labourFactor);
    number("--cost", p.costPrice);
    number("--submitted", p.submittedPrice);
    number("--list", p.listPrice);
    number("--cost-extra", p.costExtra);
    number("--submitted-extra", p.submittedExtra);
}

// Each branch returns its exit code directly; falling past all branches means the action is
// unknown.
int run(const Databases& db, const std::vector<std::string>& args, std::ostream& out,
        std::ostream& err, const ScriptedUser& user) {
    if (args.empty()) throw TankaUsage("操作がありません");
    const std::string action = args[0];
    const UnitPriceMaster master(db);
    if (action == "list") {
        const Arguments a =
            parse(args, 0, {"--group", "--category", "--search", "--name", "--spec"});
        const int g = group(a.options);
        UnitPriceFilter filter;
        auto option = [&](const char* key) {
            auto f = a.options.find(key);
            return f == a.options.end() ? std::string() : f->second;
        };
        filter.category = option("--category");
        filter.text = option("--search");
        filter.nameText = option("--name");
        filter.specText = option("--spec");
        // The combined --search text and the separate --name/--spec texts are exclusive.
        if (!filter.text.empty() && (!filter.nameText.empty() || !filter.specText.empty()))
            throw TankaUsage("--search と --name/--spec は一緒に使えません");
        // Categories are gathered with the text filters but without the category, so every
        // category stays listed while one is selected.
        UnitPriceFilter searchOnly = filter;
        searchOnly.category.clear();
        // The object is printed whole or not at all: a failure on the way prints only its
        // notice.
        std::ostringstream listed;
        listed << "{\"group\":" << g
               << ",\"categories\":" << listJson(master.Categories(g, searchOnly));
        // Only group 10 adds a names array, and that array does honour the category filter.
        if (g == kSpecificationPrices) listed << ",\"names\":" << listJson(master.Names(g, filter));
        listed << ",\"rows\":[";
        const auto rows = master.Rows(g, filter);
        for (std::size_t i = 0; i < rows.size(); ++i)
            listed << (i ? "," : "") << priceJson(rows[i]);
        listed << "]}\n";
        out << listed.str();
        return 0;
    }
    if (action == "add" || action == "update") {
        // update needs the id as its single positional word, and add takes none.
        const Arguments a = parse(args, action == "update" ? 1 : 0, kFieldOptions);
        UnitPrice price;
        price.group = group(a.options);
        if (action == "update") {
            // update starts from the stored row so options only overwrite it, while add starts
            // from a default UnitPrice and must be given --name.
            auto stored = master.Find(price.group, a.positional[0]);
            if (!stored) {
                err << "quorvel-cli db tanka: ID " << a.positional[0] << " はありません\n";
                return 1;
            }
            price = *stored;
        } else if (!a.options.count("--name")) {
            throw TankaUsage("--name がありません");
        }
        applyOptions(price, a.options);
        // For update this is the stored id; for add it is replaced by the id Add returns.
        std::string id = price.id;
        if (action == "add") {
            auto added = master.Add(price, today());
            if (!added) {
                err << "quorvel-cli db tanka: " << added.notice() << '\n';
                return 1;
            }
            id = *added;
        } else {
            auto updated = master.Update(price, today());
            // Three outcomes: no value with a notice, a held false (exit 1 with nothing printed
            // here), or true.
            if (!updated.has_value()) {
                err << "quorvel-cli db tanka: " << updated.notice() << '\n';
                return 1;
            }
            if (!*updated) return 1;
        }
        // Anything the scripted user was shown during the save counts as a failure: the row is not
        // printed and the exit code is 1.
        if (!user.shown().empty()) return 1;
        // The row is read back after saving, so the JSON shows what the master now holds.
        out << priceJson(*master.Find(price.group, id)) << '\n';
        return 0;
    }
    if (action == "delete") {
        const Arguments a = parse(args, 1, {"--group"});
        // A false result from Delete is reported as an unknown id.
        if (!master.Delete(group(a.options), a.positional[0])) {
            err << "quorvel-cli db tanka: ID " << a.positional[0] << " はありません\n";
            return 1;
        }
        return 0;
    }
    if (action == "rename-category") {
        const Arguments a = parse(args, 2, {});
        // Empty names are a command-line mistake, not a refusal.
        if (a.positional[0].empty() || a.positional[1].empty())
            throw TankaUsage("カテゴリー名が空です");
        const int changed = master.RenameCategory(a.positional[0], a.positional[1], today());
        // A negative count means the rename did not happen, and nothing is printed to out.
        if (changed < 0) return 1;
        out << "{\"changed\":" << changed << "}\n";
        return 0;
    }
    if (action == "record" || action == "code") {
        // record needs ID and QTY and accepts only --section; code needs only ID and accepts no
        // options.
        const Arguments a = parse(args, action == "record" ? 2 : 1,
                                  action == "record" ? std::vector<std::string>{"--section"}
                                                     : std::vector<std::string>{});
        // No --group is taken here, so the row is looked up in both groups.
        auto price = findAny(master, a.positional[0]);
        if (!price) {
            err << "quorvel-cli db tanka: ID " << a.positional[0] << " はありません\n";
            return 1;
        }
        // A kind stored by an older program or by hand would write a line the sheet cannot take.
        if (!IsUnitPriceKind(price->flag)) {
            err << "quorvel-cli db tanka: ID " << a.positional[0] << " は転記できません。"
                << UnitPriceKindNotice(price->flag) << '\n';
            return 1;
        }
        if (action == "code") {
            // The code line carries the row as a preset built by PresetOf.
            Command code = Command::Plain(CommandName::Code);
            code.preset = PresetOf(*price);
            out << FormatCommand(code) << '\n';
            return 0;
        }
        auto section = a.options.find("--section");
        // parse treats --section as optional, so its absence is checked here. QTY must parse as a
        // decimal and the section as an integer, and either failure throws TankaUsage.
        if (section == a.options.end()) throw TankaUsage("--section がありません");
        out << FormatCommand(Command::Write(
                   CommandName::DataWrite,
                   DirectLine(*price, money(a.positional[1], "QTY"),
                              integer(section->second, "--section"), TransferSource::Picker)))
            << '\n';
        return 0;
    }
    // An empty args vector was already rejected, so this is reached only for an unrecognised
    // action word.
    throw TankaUsage("不明な操作: " + action);
}

}  // namespace

int Tanka(const Databases& db, const std::vector<std::string>& args, std::ostream& out,
          std::ostream& err, const ScriptedUser& user) {
    // Only TankaUsage is caught; any other exception propagates to the caller.
    try {
        return run(db, args, out, err, user);
    } catch (const TankaUsage& e) {
        err << "quorvel-cli db tanka: " << e.what() << '\n' << kTankaUsage;
        return 2;
    }
}

}  // namespace quorvel::cli
