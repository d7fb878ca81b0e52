#pragma once

// The piping aggregation's option window 数量調書→積算編集 (TFDataSort): a window over
// PipingOptionsLogic, which holds every value it shows. Its controls carry the names the logic
// and the scripts use.

#include <QDialog>
#include <functional>
#include <vector>

#include "editing/piping_options_dialog.h"

class QLabel;
class QLineEdit;
class QMenu;
class QTabBar;

namespace quorvel {

class Session;

class PipingOptionsWindow : public QDialog {
    Q_OBJECT

  public:
    PipingOptionsWindow(PipingOptionsLogic& logic, Session& session, QWidget* parent = nullptr);

    // 集計実行.
    void accept() override;
    // Escape and the title bar's close button: the window closes as 集計実行 closes it, so the
    // section is aggregated all the same.
    void reject() override;

  protected:
    // Enter moves to the next box.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* pipePage();
    QWidget* fixturePage();
    QWidget* roundingColumn();
    // The controls bound to the logic by their names.
    QWidget* radioGroup(const QString& title,
                        const std::vector<std::pair<const char*, QString>>& buttons,
                        int columns = 1);
    QWidget* choiceGroup(const QString& title, const char* control, const QStringList& captions,
                         int columns = 1);
    QWidget* checkBox(const char* control, const QString& caption);
    QWidget* choiceList(const char* control, const QStringList& captions);
    QWidget* captionButton(int number, bool unit);
    QWidget* captionGrid(const QString& title, const std::vector<int>& numbers);
    QLineEdit* box(const QString& objectName, bool number);
    QMenu* pipeMenu(int system);
    QMenu* fixtureMenu(int system);

    // Runs a gesture on the logic, tells an error, then shows the logic again.
    void act(const std::function<void()>& gesture);
    // Every control from the logic; the boxes show the tabs' class and group.
    void showLogic();
    void close(bool viaAccept);

    PipingOptionsLogic& logic_;
    Session& session_;
    QTabBar* classes_ = nullptr;  // TabSet1
    QTabBar* groups_ = nullptr;   // TabSet2
    // What shows a value of the logic, each refreshed by showLogic.
    std::vector<std::function<void()>> shows_;
    bool showing_ = false;
};

// 集計ｵﾌﾟｼｮﾝ with its window: the refusal, the window modally, and the run when it closes.
void RunPipingOptionsWindow(Session& session, QWidget* parent);

}  // namespace quorvel
