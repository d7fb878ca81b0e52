// The frame's own commands: the estimate's files and prints, the settings, the end of the
// program and the moves between the pages; then every feature adds its commands.

#include <QTabWidget>

#include "core/session.h"
#include "editing/print_commands.h"
#include "estimate/cover_page.h"
#include "estimate/estimate_window.h"
#include "estimate/list/estimate_list_page.h"
#include "estimate/settings_window.h"
#include "estimate/sheet/sheet_page.h"
#include "estimate/side_dock.h"

namespace quorvel {
namespace {

using Id = CommandId;
using K = QKeySequence;

const CommandRow kRows[] = {
    {Id::New,
     "新規作成(&N)",
     {K(Qt::CTRL | Qt::Key_N)},
     {{Place::FileMenu, 1, 1}, {Place::ToolBar, 1, 1}},
     OnEstimate},
    {Id::OpenFile,
     "直接ファイルを開く(&O)...",
     {K(Qt::CTRL | Qt::Key_O)},
     {{Place::FileMenu, 1, 2}, {Place::ToolBar, 1, 2}},
     OnEstimate},
    {Id::OpenLegacy, "Version1のファイルを開く...", {}, {{Place::FileMenu, 1, 3}}, OnEstimate},
    {Id::OpenBackup, "バックアップファイルを読み込む", {}, {{Place::FileMenu, 1, 4}}, OnEstimate},
    {Id::Save,
     "保存(&S)...",
     {K(Qt::CTRL | Qt::Key_S)},
     {{Place::FileMenu, 2, 1}, {Place::ToolBar, 1, 3}},
     OnEstimate},
    {Id::SaveFile,
     "ファイルに保存(&A)...",
     {K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
     {{Place::FileMenu, 2, 2}},
     OnEstimate},
    // Printing takes over the cover being typed first, so it works from the cover page too.
    {Id::PrintSection,
     "表示中の明細を単独で印刷",
     {},
     {{Place::FileMenu, 4, 1}, {Place::ToolBar, 2, 1}},
     OnEstimate,
     0,
     "単独印刷"},
    {Id::PrintEstimate,
     "内訳付で印刷(&P)",
     {K(Qt::CTRL | Qt::Key_P)},
     {{Place::FileMenu, 4, 2}, {Place::ToolBar, 2, 2}},
     OnEstimate,
     0,
     "内訳付印刷"},
    {Id::Config, "環境設定...", {}, {{Place::FileMenu, 5, 1}}, OnEstimate},
    // QKeySequence::Quit is empty on Windows; Ctrl+Q is wanted everywhere.
    {Id::Exit,
     "終了(&X)",
     {K(Qt::CTRL | Qt::Key_Q)},
     {{Place::FileMenu, 7, 1}},
     OnEstimate | OnList},
    {Id::ShowCoverPage,
     "表紙・合計",
     {K(Qt::CTRL | Qt::Key_1)},
     {{Place::ViewMenu, 4, 1}},
     OnEstimate},
    {Id::ShowSheetPage,
     "見積明細",
     {K(Qt::CTRL | Qt::Key_2)},
     {{Place::ViewMenu, 4, 2}},
     OnEstimate},
    // Between the section list and the sections, as between a workbook's sheets.
    {Id::NextSheet,
     "次の内訳",
     {K(Qt::CTRL | Qt::Key_Tab), K(Qt::CTRL | Qt::Key_PageDown)},
     {{Place::ViewMenu, 4, 3}},
     OnEstimate},
    {Id::PreviousSheet,
     "前の内訳",
     {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), K(Qt::CTRL | Qt::Key_Backtab),
      K(Qt::CTRL | Qt::Key_PageUp)},
     {{Place::ViewMenu, 4, 4}},
     OnEstimate},
};

}  // namespace

void EstimateWindow::registerCommands() {
    Session& s = *session_;
    for (const CommandRow& row : kRows)
        commands_.add(row);
    // 代価表印刷 is offered only when its own program is there.
    if (BreakdownTablePrintAvailable(s.folders().program)) {
        commands_.add(
            {Id::PrintBreakdownTables, "代価表印刷", {}, {{Place::FileMenu, 4, 3}}, OnEstimate});
    }
    dispatcher_.add(Id::New, [](Session& session) { session.NewEstimate(); });
    dispatcher_.add(Id::OpenFile, [](Session& session) { session.OpenFileDialog(); });
    dispatcher_.add(Id::OpenLegacy, [](Session& session) { session.OpenLegacyDialog(); });
    dispatcher_.add(Id::OpenBackup, [](Session& session) { session.OpenBackup(); });
    dispatcher_.add(Id::Save, [](Session& session) { session.SaveThroughDialog(); });
    dispatcher_.add(Id::SaveFile, [](Session& session) { session.SaveToFile(); });
    dispatcher_.add(Id::Config, [this](Session& session) {
        if (RunSettingsWindow(session, *databases_, this)) settingsRegistered();
    });
    dispatcher_.add(Id::Exit, [this](Session&) { close(); });
    dispatcher_.add(Id::ShowCoverPage, [this](Session&) { showPage(0); });
    dispatcher_.add(Id::ShowSheetPage, [this](Session&) { showPage(1); });
    // From the cover page the first step goes to the sheet page.
    for (const auto& [id, step] : {std::pair{Id::NextSheet, 1}, std::pair{Id::PreviousSheet, -1}}) {
        dispatcher_.add(id, [this, step = step](Session&) {
            if (currentPage() == cover_)
                showPage(1);
            else
                sheet_->moveSheet(step);
        });
    }

    sheet_->registerCommands(commands_, dispatcher_);
    cover_->registerCommands(commands_, dispatcher_);
    dock_->registerCommands(commands_, dispatcher_);
    list_->registerCommands(commands_, dispatcher_, [this] { openList(); });
}

}  // namespace quorvel
