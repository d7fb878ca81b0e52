#include "estimate/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "core/session.h"
#include "estimate/estimate_window.h"
#include "estimate/line_entry_dialog.h"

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
