#include "estimate/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPixmap>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <tuple>

#include "core/session.h"
#include "database/databases.h"
#include "database/estimate_store.h"
#include "estimate/calc_price_window.h"
#include "estimate/cover_entry_dialog.h"
#include "estimate/cover_list_window.h"
#include "estimate/data_select_window.h"
#include "estimate/estimate_window.h"
#include "estimate/line_entry_dialog.h"
#include "estimate/list/duplicate_window.h"
#include "estimate/list/estimate_list_page.h"
#include "estimate/parts_panel.h"
#include "estimate/settings_window.h"
#include "estimate/side_panel.h"
#include "estimate/unit_price_picker_window.h"
#include "forms/cover_list_dialog.h"
#include "settings_stores/settings_files.h"

namespace quorvel {
namespace {

void Settle() {
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

}  // namespace

QStringList SaveScreenshots(EstimateWindow& window, Session& session, const QString& folder) {
    QDir().mkpath(folder);
    QStringList written;
    auto save = [&](QWidget& widget, const QString& name) {
        Settle();
        const QString file = QDir(folder).filePath(name);
        if (widget.grab().save(file, "PNG")) written << file;
    };
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("Pages"));
    if (!pages) return written;

    pages->setCurrentIndex(0);
    save(window, QStringLiteral("cover.png"));

    pages->setCurrentIndex(1);
    const int first = session.document().openSection;  // the section an estimate opens on
    session.ShowSheet(0);
    save(window, QStringLiteral("breakdown.png"));

    session.ShowSheet(first);
    save(window, QStringLiteral("detail.png"));

    // The run's owner of the databases, for every window below.
    if (!session.databases()) return written;
    const Databases& databases = *session.databases();
    // Every tab of the settings window, the piping edition's too; nothing is registered.
    {
        const Folders& folders = session.folders();
        CurrentSettings settings = LoadSettings(folders.work, databases);
        SettingsWindow settingsWindow(
            settings, session.user(), {folders.factoryFolder(), folders.database, true},
            [] { return false; }, &window);
        settingsWindow.show();
        for (int i = 0; i < settingsWindow.tabs()->count(); ++i) {
            settingsWindow.tabs()->setCurrentIndex(i);
            save(settingsWindow, QStringLiteral("settings_%1.png").arg(i + 1));
        }
        settingsWindow.close();
    }

    // The cover data lists over the address book and a master list, and the entry dialog of a
    // client as it shows while numbers are issued per client.
    NumberingSettings perClient = NumberingSettings::Of(session.settings());
    perClient.autoNumbering = perClient.perClient = true;
    CoverListDialogLogic lists(databases, perClient);
    const QString title = QString::fromStdString(session.title());
    for (const auto& [list, heading, name] :
         {std::tuple{kAddressBook, "宛先名称", "cover_list_address.png"},
          std::tuple{4, "取引条件", "cover_list_master.png"}}) {
        lists.Open(list, "");
        CoverListWindow listWindow(lists, QString::fromUtf8(heading), title, &window);
        listWindow.show();
        save(listWindow, QString::fromLatin1(name));
        listWindow.close();
    }
    lists.Open(kAddressBook, "");
    CoverEntryDialog entry(lists.EntryFor(0), lists.showsNumbering(), QStringLiteral("宛先名称"),
                           title, &window);
    entry.show();
    save(entry, QStringLiteral("cover_entry.png"));
    entry.close();

    // The calculated-price dialog on the factory catalogue, for a rate of the lines above the
    // fourth, and the section-name and note lists.
    if (CalcPriceWindow* calc = window.calcPriceWindow()) {
        session.selection() = {4, 4};
        if (calc->logic().OpenNew(1)) {
            calc->showState();
            calc->show();
            save(*calc, QStringLiteral("calc_price.png"));
            calc->reject();
        }
    }
    if (DataSelectWindow* list = window.dataSelectWindow()) {
        for (const auto& [group, name] :
             {std::pair{30, "data_select_names.png"}, std::pair{40, "data_select_notes.png"}}) {
            list->logic().Open(group, "");
            list->showState();
            list->show();
            save(*list, QString::fromLatin1(name));
            list->hide();
        }
    }

    // The side panel's 仕様単価 tab, and both unit-price pickers on the factory master,
    // each pictured from inside its own loop with its first row picked.
    if (SidePanel* panel = window.sidePanel()) {
        panel->setCurrentWidget(panel->specificationTab());
        save(window, QStringLiteral("side_panel_spec.png"));
        panel->setCurrentWidget(panel->registeredTab());
    }
    // The parts tab with its first folder chosen. A library without parts files (a fresh work
    // folder) gets two from lines of the open section, so the list has something to show.
    if (PartsPanel* parts = window.partsPanel()) {
        window.sidePanel()->setCurrentWidget(parts);
        PartsPanelModel& model = parts->model();
        model.ListFolders();
        const std::string folder = "見積定型";
        if (model.library().Files(folder, PartsKind::Estimate).empty()) {
            try {
                model.library().SaveLines(session.document(), 2, 4, folder, "配管一式");
                model.library().SaveLines(session.document(), 5, 6, folder, "弁類");
            } catch (const PartsError&) {
                // pictured without them
            }
        }
        model.SelectFolder(folder);
        parts->reload();
        save(window, QStringLiteral("parts_panel.png"));
        window.sidePanel()->setCurrentWidget(window.sidePanel()->registeredTab());
    }
    for (const auto& [group, name] : {std::pair{kRegisteredPrices, "code_picker.png"},
                                      std::pair{kSpecificationPrices, "tree_picker.png"}}) {
        UnitPricePickerWindow* picker = window.picker(group);
        const QString file = QString::fromLatin1(name);
        QTimer::singleShot(300, picker, [&save, picker, file] {
            if (picker->grid()->rowCount() > 0) picker->grid()->setCurrentCell(0, 1);
            save(*picker, file);
            picker->reject();
        });
        picker->open({});
    }

    // 見積一覧表 over fifteen estimates stored from the open one, two of them marked, and the
    // duplicate window for them, pictured from inside its own loop.
    if (EstimateListPage* list = window.listPage()) {
        EstimateDocument& doc = session.document();
        const std::string number = doc.header.get(header::EstimateNumber);
        const std::string client = doc.header.get(header::Addressee1);
        const int status = doc.header.get(header::Status);
        const Money total = doc.totals.grandSubmitted;
        const char* clients[] = {"株式会社みなと設備", "港湾ビル管理株式会社", "丸の内不動産",
                                 "東和建設株式会社", "さくら工業"};
        const EstimateStore store(databases);
        for (int i = 1; i <= 15; ++i) {
            doc.header.set(header::EstimateNumber, "2026-" + std::to_string(1000 + i));
            doc.header.set(header::Addressee1, clients[i % 5]);
            doc.header.set(header::Status, i % 7);
            doc.totals.grandSubmitted = Money::fromInteger(1234567LL * i % 9876543 + 50000);
            session.workspace().SaveItems(Checkpoint::Work);
            store.Save(session.workspace());
        }
        doc.header.set(header::EstimateNumber, number);
        doc.header.set(header::Addressee1, client);
        doc.header.set(header::Status, status);
        doc.totals.grandSubmitted = total;
        session.workspace().SaveItems(Checkpoint::Work);
        doc.modified = false;
        window.openList();
        QTableWidget* grid = list->grid();
        grid->setFocus();
        grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, grid->columnCount() - 1), true);
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(grid, &space);
        grid->clearSelection();
        // Every column fits the window at its standard width.
        save(window, QStringLiteral("estimate_list.png"));
        QTimer::singleShot(300, list, [&] {
            if (auto* copy = list->findChild<DuplicateWindow*>()) {
                save(*copy, QStringLiteral("duplicate.png"));
                copy->reject();
            }
        });
        list->duplicateMarked();
        window.closeList();
    }

    // The dialog is modal: it is pictured from inside its own loop, then closed.
    LineEntryDialog* dialog = window.lineEntryDialog();
    QTimer::singleShot(300, dialog, [&] {
        save(*dialog, QStringLiteral("line_entry.png"));
        dialog->reject();
    });
    session.selection() = {2, 2};
    window.refreshNow();
    dialog->openAt(2);
    return written;
}

}  // namespace quorvel
