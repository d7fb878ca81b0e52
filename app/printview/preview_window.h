#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPrinter>
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "common/user_interaction.h"
#include "print/preview_geometry.h"
#include "print/print_hand_off.h"
#include "print/print_preview.h"
#include "print/style_editor.h"
#include "settings/current_settings.h"

class QAction;
class QLabel;
class QListWidget;
class QScrollArea;
class QSlider;
class QTabWidget;

namespace quorvel {

class StyleEditorTabs;

// The print program's window: the ribbon, the header bar with the style button, the page
// buttons and the zoom slider, the preview, the tabs on the right (the print list last) and the
// status bar. The style editor's tabs join the ribbon and the right-hand tabs at the first show;
// every edit redraws the page shown.
class PreviewWindow : public QMainWindow {
    Q_OBJECT

  public:
    // launchArgument is the estimate program's one argument; the program folder stands in for
    // folders it does not give. Questions and notices go through `user` when given.
    PreviewWindow(const std::string& launchArgument, const std::filesystem::path& programFolder,
                  UserInteraction* user = nullptr, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // The first show's work: the print list, the settings, the company values, the first print
    // data's cover, the style and the first page. showEvent calls it once; the command-line
    // modes call it without showing the window. Errors are shown and the window goes on.
    void startUp();

    print::PrintPreview& preview() { return *preview_; }
    print::PrintSession& session() { return *session_; }
    QTabWidget* ribbon() const { return ribbon_; }
    QTabWidget* sideTabs() const { return sideTabs_; }
    // The style editor and its tabs, there from startUp on.
    print::StyleEditor* editor() const { return editor_.get(); }
    StyleEditorTabs* editorTabs() const { return editorTabs_; }

    // What the preview area shows.
    QImage previewImage() const { return image_; }
    int zoomPosition() const;
    void setZoomPosition(int position);
    const print::PrinterMeasurement& printerMeasurement() const { return measurement_; }

    void topPage();
    void nextPage();
    // Shows a page of the current print data drawn from where it starts, without the pages
    // before it; false, and nothing drawn, for a page the print data does not have.
    bool showPage(int page);
    void askZoomPosition();
    // Throws when there is no style to print with: none chosen (the message names a missing
    // launch argument) or its file not there.
    void requireStyle();
    // Every listed print data in one job into a PDF file, without dialogs. Throws
    // PrintRunError, FileError or std::runtime_error (nothing to print, no style).
    void printToPdf(const std::filesystem::path& file);
    // Makes another style current, loads it into the editor and shows its first page.
    void useStyle(const std::string& path);
    // The close deleted the listed print data but could not write the settings.
    bool closeFailed() const { return closeFailed_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();
    void buildEditor();
    void editorChanged(print::EditorChange change);
    // A picture's file as the preview finds it; empty when there is none.
    QString pictureFile(const std::string& path) const;
    QWidget* buildRibbon();
    QWidget* buildHeaderBar();
    void drawPreview(print::DrawMode mode);
    void showStatus();
    void takeStylePaper();
    void choosePrintData(const QString& name);
    void chooseStyle();
    void setUpPrinter();
    void printAll();
    void exportPdf();
    void showError(const std::exception& error);
    void notice(const std::string& message);
    void saveFinalState();

    std::unique_ptr<UserInteraction> ownUser_;
    UserInteraction* user_;
    std::unique_ptr<print::PrintSession> session_;
    std::unique_ptr<print::PrintPreview> preview_;
    std::filesystem::path programFolder_;
    CurrentSettings estimateSettings_;  // read at startUp; the editor's cover captions
    std::unique_ptr<print::StyleEditor> editor_;
    StyleEditorTabs* editorTabs_ = nullptr;
    QPrinter printer_;
    print::PrinterMeasurement measurement_;
    QImage image_;
    bool started_ = false;
    bool closed_ = false;
    bool closeFailed_ = false;

    QTabWidget* ribbon_ = nullptr;
    QTabWidget* sideTabs_ = nullptr;
    QSlider* slider_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* page_ = nullptr;
    QListWidget* printList_ = nullptr;
    QAction* statusBarAction_ = nullptr;
    std::array<QLabel*, 5> statusPanels_{};
    QLabel* pageStatus_ = nullptr;  // n / N ページ
    QLabel* zoomStatus_ = nullptr;
};

}  // namespace quorvel
