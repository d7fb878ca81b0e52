#pragma once

// スタイル選択: the print window's chooser of a style by its thumbnail, portrait styles on the
// 縦タイプ tab and landscape ones on 横タイプ. Missing thumbnails of the folder's styles are
// drawn when the dialog opens.

#include <QDialog>
#include <array>
#include <filesystem>
#include <optional>

#include "common/user_interaction.h"
#include "print/style_chooser.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QTabWidget;

namespace quorvel {

class StyleChooserWindow : public QDialog {
    Q_OBJECT

  public:
    // Lists styleFolder; the current style, when it is listed there, starts chosen. File and
    // folder choosers go through `user`.
    StyleChooserWindow(const std::filesystem::path& styleFolder,
                       const std::filesystem::path& currentStyle, UserInteraction& user,
                       QWidget* parent = nullptr);

    // Opens the chooser modally; the chosen style file, or nullopt when the user cancelled or
    // chose none (the caller keeps its style then). The path may name a file that does not
    // exist (a thumbnail left without its style).
    static std::optional<std::filesystem::path> choose(QWidget* parent,
                                                       const std::filesystem::path& styleFolder,
                                                       const std::filesystem::path& currentStyle);

    // What OK returns.
    std::optional<std::filesystem::path> chosenPath() const { return chooser_.result(); }
    const print::StyleChooser& chooser() const { return chooser_; }

    // Draws the tab's thumbnails anew from the current folder (the tab's プレビュー button).
    void buildThumbnails(print::StyleTab tab);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct TabWidgets {
        QListWidget* names = nullptr;
        QListWidget* view = nullptr;
        bool built = false;
    };

    QWidget* buildTab(print::StyleTab tab);
    void itemClicked(print::StyleTab tab, QListWidgetItem* item);
    void itemDoubleClicked(QListWidgetItem* item);
    void openFile();
    void chooseFolder();
    void showHeader();

    UserInteraction& user_;
    print::StyleChooser chooser_;
    QLabel* header_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QProgressBar* progress_ = nullptr;
    std::array<TabWidgets, 2> tabWidgets_;
    bool shown_ = false;
};

}  // namespace quorvel
