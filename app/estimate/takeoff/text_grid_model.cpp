/*
 * Holds column definitions, row texts and a row count that may exceed the texts. show replaces all
 * three, using a full reset only when the number of columns changes. Otherwise it inserts or
 * removes rows at the end and signals changed data, so views keep their widths and selection.
 * NewGrid builds a read-only view that owns its model.
 */
#include "estimate/takeoff/text_grid_model.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace quorvel {

void TextGridModel::show(std::vector<Column> columns, std::vector<std::vector<std::string>> rows,
                         int rowCount) {
    // The count is never below the number of text rows.
    rowCount = std::max(rowCount, static_cast<int>(rows.size()));
    // Other columns are a new grid; the same columns keep the view's widths and selection.
    if (columns.size() != columns_.size()) {
        beginResetModel();
        columns_ = std::move(columns);
        rows_ = std::move(rows);
        rowCount_ = rowCount;
        endResetModel();
        return;
    }
    // Rows are added or removed at the end only. The texts of every row are replaced afterwards
    // and reported through dataChanged.
    if (rowCount > rowCount_) {
        beginInsertRows({}, rowCount_, rowCount - 1);
        rowCount_ = rowCount;
        endInsertRows();
    } else if (rowCount < rowCount_) {
        beginRemoveRows({}, rowCount, rowCount_ - 1);
        rowCount_ = rowCount;
        endRemoveRows();
    }
    // Only titles are compared, and the sizes are already equal here. Changes of alignment are
    // covered by dataChanged.
    const bool titlesChanged =
        !std::equal(columns.begin(), columns.end(), columns_.begin(),
                    [](const Column& a, const Column& b) { return a.header == b.header; });
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    // Skipped when empty, since index(-1, …) would be invalid.
    if (rowCount_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(rowCount_ - 1, static_cast<int>(columns_.size()) - 1));
    if (titlesChanged)
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(columns_.size()) - 1);
}

QTableView* TextGridModel::NewGrid(QWidget* parent, const QString& name, TextGridModel*& model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    model = new TextGridModel(grid);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // The row height follows the font, plus 6 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

int TextGridModel::rowCount(const QModelIndex& parent) const {
    // A flat table: valid parents have no children.
    return parent.isValid() ? 0 : rowCount_;
}

int TextGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    if (role == Qt::DisplayRole) {
        // Rows beyond the texts, or short rows, show nothing.
        if (row >= rows_.size() || column >= rows_[row].size()) return {};
        return QString::fromStdString(rows_[row][column]);
    }
    if (role == Qt::TextAlignmentRole && column < columns_.size()) {
        switch (columns_[column].align) {
            case Align::Right:
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            case Align::Centre:
                return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
            case Align::Left:
                break;
        }
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Vertical titles number rows from 1, although NewGrid hides that header.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || static_cast<std::size_t>(section) >= columns_.size()) return {};
    return QString::fromStdString(columns_[static_cast<std::size_t>(section)].header);
}

}  // namespace quorvel
