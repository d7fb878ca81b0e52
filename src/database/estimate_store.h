#pragma once

// Whole estimates as rows of the estimate table: a copy of the cover fields and totals for the
// list, and the estimate text itself.

#include <array>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/workspace.h"
#include "database/databases.h"
#include "database/numbering.h"
#include "database/outcome.h"

namespace quorvel {

// The names of the estimate status codes 0 to 6.
extern const std::array<const char*, 7> kEstimateStatusNames;
// The name the list shows for a stored status text: the code's name, or for a code outside 0 to 6
// (written by something else) the stored text itself, so the row still tells what it holds.
std::string EstimateStatusName(const std::string& storedCode);
// A new estimate has no status yet (a negative code); to the user, and once stored, it is a
// draft (下書き, 0).
inline int StatusOrDraft(int code) {
    return code < 0 ? 0 : code;
}

struct CalendarDate {
    int year = 0;  // Gregorian
    int month = 0;
    int day = 0;
};

// Why the date cannot be an estimate's date, or nullopt: it must be a day of the calendar, and
// not before 1989 (the stored year counts from 1989 as 1).
std::optional<std::string> CalendarDateProblem(const CalendarDate& date);

// "yyyy-mm-dd hh:nn:ss"
std::string DatabaseTime(const std::tm& time);

struct DuplicateRequest {
    enum class Numbering { Automatic = 1, Prefix = 2, Suffix = 3, Series = 4 };
    Numbering numbering = Numbering::Automatic;
    std::string affix;  // text put in front of or behind the source's number
    // The copies' own series (ESTCOPY) for Numbering::Series.
    std::string header = "MA";
    int width = 7;
    long long start = 1;
    std::optional<std::string> deliveryDate;  // rewrites, when ticked
    std::optional<std::string> validity;
    std::optional<std::string> tag;
    std::optional<CalendarDate> date;  // the copies' estimate date; today when not ticked
};

struct DuplicateDefaults {
    std::string header;
    int width = 0;
    long long number = 0;
};

class EstimateStore {
  public:
    EstimateStore(const Databases& databases, std::function<std::tm()> clock = {});

    enum class Existing { Replace, Keep };
    // Writes the open estimate as its row, in one transaction: inserted, or updated when the
    // number exists and `existing` allows it. False when nothing was written: the work files
    // cannot be read, or the row exists and is kept. Throws DatabaseError when a statement
    // fails; the database is then as before.
    bool Save(Workspace& workspace, Existing existing = Existing::Replace) const;
    // The same row of an estimate held elsewhere: the header as its header work file holds it
    // and the text of its estimate file. False when the row exists and is kept.
    bool Save(const HeaderBlock& head, const std::string& text,
              Existing existing = Existing::Replace) const;
    // The stored text of an estimate with its status line, written to the transfer file;
    // the status code text, or nullopt when no row has the number.
    std::optional<std::string> Open(const std::string& number,
                                    const std::filesystem::path& transferFile) const;
    // The stored estimate text alone; nullopt when no row has the number.
    std::optional<std::string> StoredText(const std::string& number) const;
    bool Exists(const std::string& number) const;
    // Each changes all the rows or, throwing DatabaseError, none.
    void Delete(const std::vector<std::string>& numbers) const;
    void SetStatus(const std::vector<std::string>& numbers, int code) const;

    // The copy series as the duplicate dialog shows it (created on first use).
    DuplicateDefaults CopySeries() const;
    // Copies the rows under new numbers and moves the copy series on, in one transaction;
    // returns the new numbers. Refused, with its notice, before anything is written: a rewrite
    // with a line break, a date that is no day of the calendar, a chosen number that cannot name an
    // estimate or is taken, an issued number that does not fit. Throws DatabaseError when a
    // statement fails; then neither the copies nor the counters are stored.
    Outcome<std::vector<std::string>> Duplicate(const std::vector<std::string>& numbers,
                                                const DuplicateRequest& request,
                                                const NumberingSettings& settings,
                                                const std::string& openClientId) const;

  private:
    std::tm now() const;
    Outcome<std::vector<std::string>> duplicateIn(DatabaseConnection& connection,
                                                  const std::vector<std::string>& numbers,
                                                  const DuplicateRequest& request,
                                                  const NumberingSettings& settings,
                                                  const std::string& openClientId) const;

    const Databases& db_;
    std::function<std::tm()> clock_;
};

}  // namespace quorvel
