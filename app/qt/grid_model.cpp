/*
 * Shows the line view or the section list of an EstimateDocument as a flat table, with columns
 * chosen by sheet and options. Rows are built on demand in rowAt() and kept in rows_, each tagged
 * with a generation; raising generation_ marks them all stale without freeing them. toldRows_
 * holds the count last announced to the views, so refreshRows() can report growth or shrinkage as
 * inserts or removals instead of a reset.
 */
#include "qt/grid_model.h"

#include <QBrush>
#include <QColor>

namespace quorvel {
namespace {

// Colours are kept as 0x00BBGGRR, the way the settings and forms store them.
QColor FromStored(std::uint32_t bgr) {
    // The low byte is red: for example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

Qt::Alignment ToQt(Align align) {
    switch (align) {
        case Align::Left:
            return Qt::AlignLeft | Qt::AlignVCenter;
        case Align::Centre:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case Align::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
    }
    // Reached only for a value outside the three enumerators.
    return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

GridModel::GridModel(const EstimateDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), columns_(LineViewColumns(options_)) {}

void GridModel::setSheet(Sheet sheet) {
    beginResetModel();
    sheet_ = sheet;
    addedRows_ = 0;
    rows_.clear();
    // A sheet change drops the added spare rows and the cached rows, since row numbers mean
    // different things on each sheet.
    columns_ = sheet == Sheet::Lines ? LineViewColumns(options_) : SectionListColumns();
    endResetModel();
    // Read after the reset, because rowCount depends on sheet_ and addedRows_ as just set.
    toldRows_ = rowCount();
}

void GridModel::setOptions(const GridOptions& options) {
    beginResetModel();
    options_ = options;
    rows_.clear();
    // The section list's columns do not depend on the options, so only the line view's are
    // rebuilt.
    if (sheet_ == Sheet::Lines) columns_ = LineViewColumns(options_);
    endResetModel();
    toldRows_ = rowCount();
}

void GridModel::refresh() {
    beginResetModel();
    rows_.clear();
    ++generation_;
    endResetModel();
    toldRows_ = rowCount();
}

void GridModel::refreshRows() {
    ++generation_;
    const int rows = rowCount();
    // For example, with 10 rows told and 13 now, rows 10 to 12 are announced as inserted; with 8
    // now, rows 8 and 9 are announced as removed.
    if (rows > toldRows_) {
        beginInsertRows({}, toldRows_, rows - 1);
        toldRows_ = rows;
        endInsertRows();
    } else if (rows < toldRows_) {
        beginRemoveRows({}, rows, toldRows_ - 1);
        toldRows_ = rows;
        endRemoveRows();
    }
    // Every remaining row is reported changed; because generation_ has moved, each one is rebuilt
    // only when a view asks for it.
    if (rows > 0) emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
}

void GridModel::addSpareRows(int count) {
    const int first = rowCount();
    // Expects count to be at least 1; zero would announce an insert running from first to first -
    // 1.
    beginInsertRows({}, first, first + count - 1);
    addedRows_ += count;
    toldRows_ = rowCount();
    endInsertRows();
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return GridRowCount(document_, sheet_ == Sheet::Lines, addedRows_);
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

const GridRow& GridModel::rowAt(int row) const {
    // row must lie within 0 to rowCount() - 1; the cache only grows here, so entries past a shrunk
    // row count remain unread.
    if (rows_.size() < static_cast<std::size_t>(rowCount())) rows_.resize(rowCount());
    CachedRow& cached = rows_[static_cast<std::size_t>(row)];
    if (cached.generation != generation_) {
        // The library numbers rows from 1 and the model from 0, hence row + 1.
        cached.row = sheet_ == Sheet::Lines ? LineViewRow(document_, row + 1, options_)
                                            : SectionListRow(document_, row + 1);
        cached.generation = generation_;
    }
    return cached.row;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= columnCount()) return {};
    switch (role) {
        case Qt::DisplayRole: {
            const GridRow& row = rowAt(index.row());
            const auto column = static_cast<std::size_t>(index.column());
            // A row shorter than the column list shows empty text past its end.
            if (column >= row.cells.size()) return QString();
            return QString::fromStdString(row.cells[column]);
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(
                ToQt(columns_[static_cast<std::size_t>(index.column())].align));
        case Qt::ForegroundRole:
            switch (rowAt(index.row()).paint) {
                case RowPaint::Maroon:
                    return QBrush(QColor(0x80, 0x00, 0x00));
                case RowPaint::Navy:
                    return QBrush(QColor(0x00, 0x00, 0x80));
                case RowPaint::Normal:
                    return {};
            }
            return {};
        case Qt::BackgroundRole:
            // With zebra rows on, even-numbered rows are shaded, all but the row-number column.
            if (options_.zebra && (index.row() + 1) % 2 == 0 && index.column() > 0)
                return QBrush(FromStored(kZebraBackground));
            return {};
        default:
            return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers carry text; the view draws vertical ones by its defaults.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(columns_[static_cast<std::size_t>(section)].header);
    // Headers are centred whatever the column's own alignment.
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

}  // namespace quorvel
