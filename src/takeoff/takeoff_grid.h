#pragma once

// What the take-off page's grid shows, without its window: the column titles and the cells of
// every grid row of the current tab, in the piping layout (columns 0 to 22) or the duct layout
// (0 to 17), the cost or submitted side, the grid's row count and its column widths.

#include <filesystem>
#include <string>
#include <vector>

#include "core/takeoff_record.h"
#include "settings_stores/system_names_file.h"

namespace quorvel {

enum class TakeoffLayout { Piping, Duct };
// Which side the quantity, unit price, composite price and cost columns show.
enum class TakeoffSide { Cost, Submitted };

namespace takeoff_columns {
// Piping layout.
constexpr int kNo = 0;
constexpr int kName = 1;
constexpr int kSpecification = 2;
constexpr int kUnit = 3;
constexpr int kQuantity = 4;
constexpr int kUnitPrice = 5;
constexpr int kLabourFactor = 6;
constexpr int kDetail = 7;
constexpr int kSystem = 8;
constexpr int kComposite = 9;
constexpr int kRemark = 10;
constexpr int kShares = 11;  // 管 to その他, six columns
constexpr int kBaseCost = 17;
constexpr int kInput = 18;
constexpr int kSort = 19;
constexpr int kMode1 = 20;
constexpr int kMode2 = 21;
constexpr int kCode = 22;
constexpr int kPipingColumns = 23;
// Duct layout.
constexpr int kDuctSize = 3;
constexpr int kDuctArea = 4;
constexpr int kDuctQuantity = 5;
constexpr int kDuctUnit = 6;
constexpr int kDuctUnitPrice = 7;
constexpr int kDuctConsumables = 8;
constexpr int kDuctInstallation = 9;
constexpr int kDuctComposite = 10;
constexpr int kDuctThickness = 11;
constexpr int kDuctAreaFormula = 12;
constexpr int kDuctCategory = 13;
constexpr int kDuctGroup = 14;
constexpr int kDuctCorrection = 15;
constexpr int kDuctInput = 16;
constexpr int kDuctSort = 17;
constexpr int kDuctColumns = 18;
}  // namespace takeoff_columns

// The layout a row is drawn in: duct rows (row mode 3) in the duct layout.
TakeoffLayout LayoutOf(const TakeoffRecord& row);

// A quantity with as many decimals as it has, up to three: "#,##0" when whole, otherwise the
// fixed forms "%7.1F", "%7.2F" or "%7.3F" (right-aligned in seven characters).
std::string TakeoffQuantityText(Money quantity);

const std::vector<std::string>& TakeoffColumnTitles(TakeoffLayout layout);

// The cells of one grid row (UTF-8) in a layout, column 0 first: `gridRow` is its number from
// 1, `index` the row's place in the take-off list, `systemName` the name of its system.
std::vector<std::string> TakeoffRowCells(const TakeoffRecord& row, TakeoffLayout layout,
                                         int gridRow, int index, TakeoffSide side,
                                         const std::string& systemName);

class TakeoffGrid {
  public:
    // Grid rows (the title row included) before the first growth, and the growth.
    static constexpr int kStartRows = 100;
    static constexpr int kGrowth = 50;

    // Draws the rows of `tab` in list order. The titles follow the layout of the last row drawn
    // and stay as they were when the tab has none; the grid grows while the list holds as many
    // rows as it has.
    void Draw(const std::vector<TakeoffRecord>& list, int tab, const SystemNames& names);

    TakeoffSide side() const { return side_; }
    void SetSide(TakeoffSide side) { side_ = side; }

    TakeoffLayout titleLayout() const { return titleLayout_; }
    const std::vector<std::string>& titles() const { return TakeoffColumnTitles(titleLayout_); }
    // The filled grid rows, from grid row 1 on; the rows below them are empty.
    const std::vector<std::vector<std::string>>& rows() const { return rows_; }
    // Grid rows, the title row included.
    int rowCount() const { return rowCount_; }

  private:
    TakeoffSide side_ = TakeoffSide::Submitted;
    TakeoffLayout titleLayout_ = TakeoffLayout::Piping;
    std::vector<std::vector<std::string>> rows_;
    int rowCount_ = kStartRows;
};

// The column widths of the grid, column 0 first, for the piping layout's columns: from
// conf/Pickup_display.dat, or when it is missing from Pickup_display_1280.dat (a screen wider
// than 1024 pixels) or Pickup_display_1024.dat; columns without a width keep the default.
// Column 0 is always 30 pixels.
std::vector<int> LoadTakeoffColumnWidths(const std::filesystem::path& workFolder, int screenWidth);

}  // namespace quorvel
