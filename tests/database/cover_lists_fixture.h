/*
 * Fixture for the cover-list tests, built on DatabaseTest. addClient saves an address-book entry
 * at Clock(9), checks that the id it returns is the largest ID in the address table, and returns
 * it. addressRows queries the address database, and texts keeps only the text of each entry.
 */
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "database/cover_lists.h"
#include "database/database_fixture.h"

namespace quorvel::testing {

// 2026-12-12 at the hour, 30 minutes and 5 seconds.
inline std::tm Clock(int hour) {
    std::tm t{};
    // std::tm counts tm_year from 1900 and tm_mon from 0; fields not set here stay zero from value
    // initialization.
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 12;
    t.tm_hour = hour;
    t.tm_min = 30;
    t.tm_sec = 5;
    return t;
}

class CoverListsTest : public DatabaseTest {
  protected:
    std::string addClient(const std::string& name, const std::string& tab,
                          const std::string& honorific = "御中") {
        CoverListEntry entry;
        entry.text = name;
        entry.tab = tab;
        entry.honorific = honorific;
        auto id = SaveCoverListEntry(databases, kAddressBook, entry, Clock(9));
        EXPECT_TRUE(id.has_value());
        // A new entry must get the newest row, so its id is the table's max(ID).
        EXPECT_EQ(id, addressRows("SELECT max(ID) FROM address")[0][0]);
        // On failure the assertions above fail and an empty id is returned.
        return id.value_or("");
    }
    std::vector<Row> addressRows(const std::string& sql, const std::vector<SqlValue>& values = {}) {
        return databases.QueryRows(databases.paths().address, sql, values);
    }
    static std::vector<std::string> texts(const std::vector<CoverListEntry>& entries) {
        std::vector<std::string> result;
        for (const CoverListEntry& e : entries)
            result.push_back(e.text);
        return result;
    }
};

}  // namespace quorvel::testing
