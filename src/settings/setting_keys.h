#pragma once

// Every setting the estimate program keeps, with its store, its form, its default and the field
// of the settings window that edits it. The one table of keys: readers of a single key may look
// a key up here, but no second list grows elsewhere.

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

enum class SettingStore {
    Program,  // conf/Quorvel.conf
    Row,      // the settings text of estconf's row QUORVEL
    Column,   // a column of that row: header, keta, number
    Company,  // conf/USER_DATA.conf
    Network,  // conf/Network_conf.conf
};

enum class SettingForm {
    Text,       // any text
    Index,      // the number of a choice, 0 to choices − 1
    Choice,     // one of fixed texts ([Tax_Opt1]: 0.5, 0.9, 0)
    WholeLine,  // written and compared as the whole line KEY=TRUE or KEY=FALSE
    Money,      // a decimal number: the tax rate in percent ([Tax_Value])
    Integer,    // a whole number (the row's width and counter)
    Password,   // stored only as a salted slow hash
};

struct SettingKey {
    std::string_view key;  // with its brackets; a column by its name
    SettingStore store;
    SettingForm form;
    std::string_view defaultValue;
    std::string_view field;                 // the caption of the settings window's field
    std::vector<std::string_view> choices;  // Index: the captions; Choice: the texts
};

// The widest a number series pads its numbers (the row's 桁): an estimate's number field holds
// 12 bytes, so a wider series could never issue a number.
inline constexpr int kSeriesWidthLimit = 12;

// All keys: Quorvel.conf in the order it is written, then the settings text of the row, its
// three columns, USER_DATA.conf and Network_conf.conf, each in its own order.
const std::vector<SettingKey>& SettingKeys();

// nullptr for a key no store knows.
const SettingKey* FindSettingKey(std::string_view key);

// The file name of a store kept in the work folder's conf folder; empty for the database.
std::string_view SettingStoreFile(SettingStore store);

}  // namespace quorvel
