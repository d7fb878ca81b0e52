#pragma once

// The tab strip over the grid: 内訳一覧表 and one tab per section. An estimate may have
// thousands of sections, so the strip keeps only the titles and their running widths, draws the
// tabs in view, and takes a whole new list in one step (a tab bar that lays itself out at every
// inserted tab takes minutes for 10,000 of them).

#include <QStringList>
#include <QWidget>
#include <vector>

class QToolButton;

namespace quorvel {

class SheetTabs : public QWidget {
    Q_OBJECT

  public:
    explicit SheetTabs(QWidget* parent = nullptr);

    // Replaces the titles; the current index stays where it is when it still exists.
    void setTabs(const QStringList& titles);
    int count() const { return static_cast<int>(titles_.size()); }
    QString tabText(int index) const;
    int currentIndex() const { return current_; }
    // Makes the tab current and scrolls it into view; currentChanged follows a change.
    void setCurrentIndex(int index);
    // The tab under a point of the widget, or -1.
    int tabAt(const QPoint& point) const;
    // Where the tab is drawn now (it may be out of view).
    QRect tabRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void currentChanged(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void measure();
    int stripWidth() const;  // the width the tabs may use, without the scroll buttons
    void scrollTo(int offset);
    void ensureVisible(int index);
    void updateButtons();

    QStringList titles_;
    std::vector<int> edges_;  // right edge of each tab, from the strip's start
    int current_ = -1;
    int offset_ = 0;  // pixels scrolled
    QToolButton* left_ = nullptr;
    QToolButton* right_ = nullptr;
};

}  // namespace quorvel
