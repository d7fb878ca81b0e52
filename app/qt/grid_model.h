#pragma once

// The table model behind the main grid of the estimating program: the line view of the open
// section or the section list of the breakdown sheet. Every text comes from the grid cells of
// the editing library; this only maps them onto Qt's roles (alignment, row colours, zebra).

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "editing/grid_cells.h"

namespace quorvel {

class GridModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum class Sheet { Lines, Sections };

    GridModel(const EstimateDocument& document, QObject* parent = nullptr);

    Sheet sheet() const { return sheet_; }
    void setSheet(Sheet sheet);
    const GridOptions& options() const { return options_; }
    void setOptions(const GridOptions& options);
    // Called after every change of the document: the rows are read again.
    void refresh();
    // The same without resetting the model, while lines of a series come in: rows added or
    // removed at the end are told as such and the rows are read again as they are painted, so
    // a redraw costs the rows in view, not the sheet.
    void refreshRows();
    // More empty rows below the spare ones (the grid's add-rows commands); a change between
    // the breakdown sheet and a detail sheet drops them.
    void addSpareRows(int count);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    const GridRow& rowAt(int row) const;

    const EstimateDocument& document_;
    Sheet sheet_ = Sheet::Lines;
    GridOptions options_;
    std::vector<Column> columns_;
    int addedRows_ = 0;
    // Rows as painted since the last refresh: a row's cells are computed once, not per role.
    // A row computed before the current generation is read again.
    struct CachedRow {
        std::uint64_t generation = 0;
        GridRow row;
    };
    mutable std::vector<CachedRow> rows_;
    std::uint64_t generation_ = 1;
    // The row count the views were last told.
    int toldRows_ = 0;
};

}  // namespace quorvel
