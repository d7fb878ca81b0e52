/*
 * Shows the document's breakdown tables in a grid under a 見積明細に戻る button, which runs the
 * DaikaLeave command. Each pageShown fills the model again from the session's document. Only the
 * first pageShown sets the column widths, reading them from the work folder. storeOnClose writes
 * the widths back only after they were read, so column 0 stays fixed and the file holds columns
 * from 1 on.
 */
#include "estimate/takeoff/breakdown_table_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "common/files.h"
#include "core/session.h"
#include "editing/breakdown_table_page.h"
#include "editing/command_ids.h"
#include "editing/edit_frame.h"
#include "estimate/takeoff/text_grid_model.h"

namespace quorvel {

BreakdownTablePage::BreakdownTablePage(Session& session, std::function<void(const char*)> run,
                                       QWidget* parent)
    : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("BreakdownTablePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("見積明細に戻る"), this);
    back->setObjectName(QString::fromUtf8(CommandId::DaikaLeave));
    // The button is named after the command id, and run is moved into its lambda.
    connect(back, &QPushButton::clicked, this,
            [run = std::move(run)] { run(CommandId::DaikaLeave); });
    buttons->addWidget(back);
    buttons->addStretch();
    layout->addLayout(buttons);

    grid_ = TextGridModel::NewGrid(this, QStringLiteral("BreakdownTableGrid"), model_);
    layout->addWidget(grid_, 1);
}

void BreakdownTablePage::refreshPage() {
    const std::vector<std::string>& tables = session_.document().breakdownTables;
    model_->show(BreakdownTableColumns(), BreakdownTableRows(tables),
                 BreakdownTableRowCount(tables.size()) - 1);
}

void BreakdownTablePage::pageShown() {
    refreshPage();
    // Widths are read once for the page's lifetime; later shows only refresh the rows.
    if (widthsRead_) return;
    widthsRead_ = true;
    // The table's number needs no more than a few digits; the file keeps the other columns.
    grid_->setColumnWidth(0, 40);
    try {
        const std::vector<int> widths = LoadBreakdownTableWidths(session_.folders().work);
        // The file's widths apply from column 1 onward; for example, {120, 80} sets columns 1 and
        // 2. A read error keeps the widths set so far and shows a notice.
        for (int c = 0; c < static_cast<int>(widths.size()); ++c)
            grid_->setColumnWidth(c + 1, widths[static_cast<std::size_t>(c)]);
    } catch (const std::exception& e) {
        Notice(session_, e.what());
    }
}

void BreakdownTablePage::storeOnClose() {
    // Widths never read are the file's own: nothing to write back.
    if (!widthsRead_) return;
    std::vector<int> widths;
    // Column 0 is left out, matching the offset the load uses.
    for (int c = 1; c < model_->columnCount(); ++c)
        widths.push_back(grid_->columnWidth(c));
    try {
        SaveBreakdownTableWidths(session_.folders().work, widths);
    } catch (const std::exception& e) {
        Notice(session_, e.what());
    }
}

}  // namespace quorvel
