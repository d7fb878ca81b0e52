/*
 * Issues estimate numbers from a counter row, and checks numbers and series settings against the
 * cover field and CP932. SeriesNumber builds a number from header, width and counter.
 * EstimateNumberProblem decides whether that number can name an estimate. nextOf walks the counter
 * upward past numbers the estimate table already holds, and NextEstimateNumberIn stores the
 * counter that gave the issued number. The shared series keeps its counter in the estconf row of
 * the estimate file, a client's series in that client's address row, and each read takes the row
 * lock of the connection's lockingClause until the transaction ends.
 */
#include "database/numbering.h"

#include <algorithm>

#include "common/cp932.h"
#include "common/text.h"
#include "core/print_launch.h"
#include "core/records.h"

namespace quorvel {

namespace {

// Reads the whole trimmed text as an integer, else 0: " 7 " gives 7, "12a" gives 0 because stoll
// used only two characters, and empty or out-of-range text gives 0 through the catch.
long long numberOr0(const std::string& text) {
    try {
        std::size_t used = 0;
        long long value = std::stoll(Trim(text), &used);
        return used == Trim(text).size() ? value : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace

std::optional<std::string> EstimateNumberProblem(const std::string& number) {
    if (number.empty()) return "見積番号がありません。";
    // Bytes below 0x20 and DEL count as control characters; UTF-8 lead and continuation bytes are
    // all 0x80 or above, so multibyte characters pass this test.
    const bool control = std::any_of(number.begin(), number.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (control || !CanEncodeCp932(number)) {
        return "見積番号に使えない文字があります。\r\n" + number;
    }
    // The limit is in CP932 bytes, not characters; the notice also gives it halved, as the count
    // of full-width characters, which take two bytes each.
    if (EncodeCp932(number).size() > header::EstimateNumber.capacity) {
        return "見積番号は " + std::to_string(header::EstimateNumber.capacity) + " バイト (全角 " +
               std::to_string(header::EstimateNumber.capacity / 2) + " 文字) までです。\r\n" +
               number;
    }
    return std::nullopt;
}

// The braces fill the fields in declaration order: autoNumbering, perClient, askOnClientPick.
NumberingSettings NumberingSettings::Of(const CurrentSettings& settings) {
    return {settings.isOn("[EDIT_OPT1]"), settings.isOn("[NUMBER_OPT4]"),
            settings.isOn("[NUMBER_OPT5]")};
}

// Ties the clamp in SeriesNumber to the cover's byte count.
static_assert(kSeriesWidthLimit == header::EstimateNumber.capacity);

std::string SeriesNumber(const std::string& header, long long width, long long counter) {
    std::string digits = std::to_string(counter);
    // A width stored before it was bounded: the padding stops where no number fits any more.
    width = std::min<long long>(width, kSeriesWidthLimit + 1);
    // The header counts in characters: header "Q", width 5, counter 42 gives zeros 5-1-2=2 and
    // "Q0042"; counter 123456 gives negative zeros and "Q123456" with no padding; width 0 never
    // pads.
    long long zeros = width - static_cast<long long>(CharacterCount(header)) -
                      static_cast<long long>(digits.size());
    std::string number = header;
    if (width != 0 && zeros > 0) number.append(static_cast<std::size_t>(zeros), '0');
    return number + digits;
}

std::optional<std::string> SeriesSettingsProblem(const CurrentSettings& settings) {
    const std::string& header = settings.value("header");
    // Each step adds one field to the one before, so the first step that fails names the field
    // that broke the number: the header alone, then with the width, then with the next counter,
    // which is the stored number plus one, as nextOf issues it.
    const long long width = numberOr0(settings.value("keta"));
    const long long next = numberOr0(settings.value("number")) + 1;
    const std::pair<const char*, std::string> steps[] = {
        {"header", SeriesNumber(header, 0, 1)},
        {"keta", SeriesNumber(header, width, 1)},
        {"number", SeriesNumber(header, width, next)},
    };
    for (const auto& [key, number] : steps) {
        // The number also names the estimate's print data: one that cannot is no use either.
        auto problem = EstimateNumberProblem(number);
        if (!problem) problem = NumberFileNameProblem(number);
        if (problem) return FieldCaption(key) + "では見積番号を発行できません。" + *problem;
    }
    return std::nullopt;
}

namespace {

// The next unused number of a counter row read in the running transaction; the counter's new
// value with it.
struct Issued {
    std::string number;
    long long counter = 0;
};

Outcome<Issued> nextOf(const std::vector<Row>& counterRows, DatabaseConnection& estimates) {
    long long counter = 0;
    std::string header;
    long long width = 0;
    if (!counterRows.empty()) {
        // The columns are counter, header and width, in that order; the next number is one past
        // the stored counter. With no row, header and width are empty and 0 and the counter starts
        // at 0, so the first try is "0".
        counter = numberOr0(counterRows[0][0]) + 1;
        header = counterRows[0][1];
        width = numberOr0(counterRows[0][2]);
    }
    auto inUse = [&](const std::string& number) {
        return !estimates.query("SELECT 1 FROM estimate WHERE estnumber=? LIMIT 1", {number})
                    .empty();
    };
    // Every counter gives a number of its own, and they grow longer: the search ends at an
    // unused number or at one that no longer fits.
    std::string issued = SeriesNumber(header, width, counter);
    // An invalid number is never looked up, and the counter returned is the one that built the
    // issued number.
    while (!EstimateNumberProblem(issued) && inUse(issued)) {
        issued = SeriesNumber(header, width, ++counter);
    }
    if (auto problem = EstimateNumberProblem(issued)) return Refusal{*problem};
    return Issued{issued, counter};
}

}  // namespace

Outcome<std::string> NextEstimateNumberIn(DatabaseConnection& estimates, const Databases& databases,
                                          const NumberingSettings& settings,
                                          const std::string& clientId) {
    // client is empty whenever perClient is off, so the code after the next test runs only for a
    // per-client series with a client picked.
    const std::string client = settings.perClient ? clientId : std::string();
    if (settings.perClient && client.empty()) return Refusal{"得意先が選択されていません。"};
    if (client.empty()) {
        // The counter row stays locked until the caller's transaction ends.
        auto issued = nextOf(estimates.query("SELECT number,header,keta FROM estconf where conf=?" +
                                                 std::string(estimates.lockingClause()),
                                             {"QUORVEL"}),
                             estimates);
        if (!issued) return Refusal{issued.notice()};
        // Runs in the caller's transaction on the same connection, so the row lock from the SELECT
        // is still held when the counter is stored.
        estimates.execute("UPDATE estconf SET number=? WHERE conf=?",
                          {std::to_string(issued->counter), "QUORVEL"});
        return issued->number;
    }
    // The client's counter lives in the address book, so that connection gets an immediate
    // transaction of its own; the in-use checks of nextOf still run on estimates.
    const auto book = databases.Connect(databases.paths().address);
    auto issued = InImmediateTransaction(*book, [&] {
        // A client that NamesARow rejects reads no counter row: the number is built from counter 0
        // with no header, and nothing is stored.
        if (!NamesARow(client)) return nextOf({}, estimates);
        auto next = nextOf(book->query("SELECT sex,club,class FROM address where id=?" +
                                           std::string(book->lockingClause()),
                                       {client}),
                           estimates);
        // The counter goes into column sex only when a number was issued; a refusal leaves the
        // stored counter as it was.
        if (next)
            book->execute("UPDATE address SET sex=? WHERE ID=?",
                          {std::to_string(next->counter), client});
        return next;
    });
    if (!issued) return Refusal{issued.notice()};
    return issued->number;
}

Outcome<std::string> NextEstimateNumber(const Databases& databases,
                                        const NumberingSettings& settings,
                                        const std::string& clientId) {
    const auto estimates = databases.Connect(databases.paths().estimate);
    // The per-client path locks its counter inside the address book's transaction and does not
    // wrap estimates here; the shared path needs the immediate transaction, so the estconf lock,
    // the in-use checks and the update commit together.
    if (settings.perClient) return NextEstimateNumberIn(*estimates, databases, settings, clientId);
    return InImmediateTransaction(*estimates, [&] {
        return NextEstimateNumberIn(*estimates, databases, settings, clientId);
    });
}

}  // namespace quorvel
