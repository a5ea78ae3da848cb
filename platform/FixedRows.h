#pragma once

#include <QStyledItemDelegate>

namespace platform {

// Items of one fixed size, as the designed lists have: rows of a given
// height and, where a width is given, one column of that width whose text is
// cut with "..." at its end. With kViewWidth the rows span the view, however
// wide its frame and scroll bar leave it, and a text is cut where it ends.
class FixedRowsDelegate : public QStyledItemDelegate {
public:
    static constexpr int kViewWidth = -1;

    FixedRowsDelegate(int rowHeight, int columnWidth, QObject* parent)
        : QStyledItemDelegate(parent)
        , rowHeight_(rowHeight)
        , columnWidth_(columnWidth)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A list view widens rows narrower than itself to its own width.
        if (columnWidth_ == kViewWidth)
            return {0, rowHeight_};
        const int width = columnWidth_ > 0 ? columnWidth_ : QStyledItemDelegate::sizeHint(option, index).width();
        return {width, rowHeight_};
    }

private:
    int rowHeight_;
    int columnWidth_;
};

} // namespace platform
