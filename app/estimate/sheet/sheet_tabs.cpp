/*
 * Draws a tab strip with the style's tab look, each tab as wide as its title, that scrolls
 * sideways when the titles are wider than the widget. measure() records each tab's right edge in
 * content coordinates in edges_, and offset_ is how far the strip is scrolled; tabRect, tabAt and
 * painting all convert through these two. Two auto-repeating arrow buttons at the right end scroll
 * by 120 px and show only when the tabs overflow, and while shown they narrow the strip. A click
 * or setCurrentIndex scrolls the chosen tab into view and emits currentChanged.
 */
#include "estimate/sheet/sheet_tabs.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

namespace quorvel {

namespace {

constexpr int kTextPadding = 24;  // beside a tab's title
constexpr int kButtonWidth = 18;

}  // namespace

SheetTabs::SheetTabs(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    // Each arrow moves offset_ by step, and auto-repeat keeps stepping while it is held.
    auto button = [this](Qt::ArrowType arrow, int step) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, step] { scrollTo(offset_ + step); });
        return b;
    };
    left_ = button(Qt::LeftArrow, -120);
    right_ = button(Qt::RightArrow, 120);
    updateButtons();
}

QString SheetTabs::tabText(int index) const {
    // Out-of-range indexes give an empty string.
    return index >= 0 && index < count() ? titles_[index] : QString();
}

void SheetTabs::setTabs(const QStringList& titles) {
    // Same titles: scroll and current tab are left as they are.
    if (titles == titles_) return;
    titles_ = titles;
    measure();
    const int previous = current_;
    // The current tab is kept if still present, else clamped to the last: 5 tabs with tab 4
    // current, then 3 tabs, gives 2 and emits it. No titles gives -1.
    current_ = titles_.isEmpty() ? -1 : std::clamp(current_, 0, count() - 1);
    scrollTo(offset_);
    updateGeometry();
    update();
    if (current_ != previous) emit currentChanged(current_);
}

void SheetTabs::measure() {
    const QFontMetrics metrics(font());
    // Cumulative right edges, ascending: titles 40 and 60 px wide give 64 and 148. tabAt's binary
    // search relies on the order.
    edges_.resize(titles_.size());
    int edge = 0;
    for (int i = 0; i < count(); ++i) {
        edge += metrics.horizontalAdvance(titles_[i]) + kTextPadding;
        edges_[static_cast<std::size_t>(i)] = edge;
    }
}

void SheetTabs::setCurrentIndex(int index) {
    if (index < 0 || index >= count()) return;
    // Scrolls before the same-index return, so re-choosing the current tab still brings it into
    // view.
    ensureVisible(index);
    if (index == current_) return;
    current_ = index;
    update();
    emit currentChanged(index);
}

QRect SheetTabs::tabRect(int index) const {
    if (index < 0 || index >= count()) return {};
    const int left = index == 0 ? 0 : edges_[static_cast<std::size_t>(index - 1)];
    const int right = edges_[static_cast<std::size_t>(index)];
    return QRect(left - offset_, 0, right - left, height());
}

int SheetTabs::tabAt(const QPoint& point) const {
    // Points outside the strip, on the arrow buttons included, hit no tab.
    if (point.x() < 0 || point.x() >= stripWidth() || point.y() < 0 || point.y() >= height())
        return -1;
    const int x = point.x() + offset_;
    // First edge greater than x: with edges 64 and 148, x = 64 is tab 1, because a tab covers its
    // left edge but not its right.
    const auto it = std::upper_bound(edges_.begin(), edges_.end(), x);
    return it == edges_.end() ? -1 : static_cast<int>(it - edges_.begin());
}

int SheetTabs::stripWidth() const {
    const int all = edges_.empty() ? 0 : edges_.back();
    return all > width() ? width() - 2 * kButtonWidth : width();
}

void SheetTabs::scrollTo(int offset) {
    const int all = edges_.empty() ? 0 : edges_.back();
    // With 500 px of tabs in a 300 px widget the strip is 264 px, so the offset runs from 0 to
    // 236; it stays 0 when everything fits.
    offset_ = std::clamp(offset, 0, std::max(0, all - stripWidth()));
    updateButtons();
    update();
}

void SheetTabs::ensureVisible(int index) {
    const QRect r = tabRect(index);
    if (r.left() < 0) {
        scrollTo(offset_ + r.left());
    } else if (r.right() >= stripWidth()) {
        // Scrolls just far enough that the tab's last pixel (QRect::right) lands on the strip's
        // last pixel.
        scrollTo(offset_ + r.right() - stripWidth() + 1);
    }
}

void SheetTabs::updateButtons() {
    const int all = edges_.empty() ? 0 : edges_.back();
    const bool scrolling = all > width();
    left_->setVisible(scrolling);
    right_->setVisible(scrolling);
    left_->setGeometry(width() - 2 * kButtonWidth, 0, kButtonWidth, height());
    right_->setGeometry(width() - kButtonWidth, 0, kButtonWidth, height());
    left_->setEnabled(offset_ > 0);
    right_->setEnabled(offset_ < all - stripWidth());
}

QSize SheetTabs::sizeHint() const {
    const QFontMetrics metrics(font());
    // Width hint is the tabs' total, capped at 800, or 100 with no tabs.
    return QSize(std::min(edges_.empty() ? 100 : edges_.back(), 800), metrics.height() + 10);
}

QSize SheetTabs::minimumSizeHint() const {
    return QSize(4 * kButtonWidth, sizeHint().height());
}

void SheetTabs::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setClipRect(0, 0, stripWidth(), height());
    // Painting starts at the tab under the strip's left pixel and stops at the first tab starting
    // past its right end.
    const int first = tabAt(QPoint(0, 0));
    if (first < 0) return;
    for (int i = first; i < count(); ++i) {
        const QRect r = tabRect(i);
        if (r.left() >= stripWidth()) break;
        QStyleOptionTab option;
        option.initFrom(this);
        option.rect = r;
        option.text = titles_[i];
        option.shape = QTabBar::RoundedNorth;
        option.documentMode = true;
        option.position = count() == 1       ? QStyleOptionTab::OnlyOneTab
                          : i == 0           ? QStyleOptionTab::Beginning
                          : i == count() - 1 ? QStyleOptionTab::End
                                             : QStyleOptionTab::Middle;
        if (i == current_) {
            option.state |= QStyle::State_Selected;
        } else {
            option.state &= ~QStyle::State_Selected;
        }
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
}

void SheetTabs::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int index = tabAt(event->position().toPoint());
    if (index >= 0) setCurrentIndex(index);
}

void SheetTabs::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // A horizontal wheel delta wins over a vertical one; one notch (120) moves 120 px, and turning
    // up or right moves toward the first tab.
    scrollTo(offset_ - (delta.x() != 0 ? delta.x() : delta.y()));
}

void SheetTabs::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize re-clamps the offset, then keeps the current tab visible.
    scrollTo(offset_);
    if (current_ >= 0) ensureVisible(current_);
}

void SheetTabs::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // New font, new title widths: edges and offset are worked out again.
        measure();
        scrollTo(offset_);
        updateGeometry();
    }
}

}  // namespace quorvel
