#pragma once

// A read-only grid of texts for the take-off windows: column titles, the filled rows and empty
// rows below them up to the grid's row count, each column aligned as told.

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "editing/grid_cells.h"

class QTableView;

namespace quorvel {

class TextGridModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // `rowCount` counts the grid's rows below the titles; the rows beyond `rows` are empty.
    void show(std::vector<Column> columns, std::vector<std::vector<std::string>> rows,
              int rowCount);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A read-only grid view over a new model of its own, named `name`.
    static QTableView* NewGrid(QWidget* parent, const QString& name, TextGridModel*& model);

  private:
    std::vector<Column> columns_;
    std::vector<std::vector<std::string>> rows_;
    int rowCount_ = 0;
};

}  // namespace quorvel
