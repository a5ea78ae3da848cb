/*
 * Turns a plain list widget into a report that can be read whole, selected and copied.
 * makeReadable attaches everything to the list, which then owns it; the run stores failure reasons
 * under kReasonRole, and the tip filter reads them back when the mouse rests on a line.
 */
#include "forms/ReportBox.h"

#include "platform/Controls.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QToolTip>

#include <algorithm>

namespace reportbox {

namespace {

// Shows a line whole over the report when the box cuts it.
class WholeLineTip : public QObject {
public:
    explicit WholeLineTip(QListWidget& report)
        : QObject(&report)
        , report_(report)
    {
        // The viewport receives the mouse's help events, and its coordinates are those itemAt
        // expects.
        report.viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QListWidgetItem* item = report_.itemAt(help->pos());
        const QRect place = item ? report_.visualItemRect(item) : QRect();
        const QString text = item ? item->text() : QString();
        const QString reason = item ? item->data(kReasonRole).toString() : QString();
        // Room ends at the item's or the viewport's edge, whichever is nearer: an item from 0 to
        // 499 in a viewport 300 wide has 300, so a text of 420 is cut. With no item under the
        // mouse the text is empty, and cut stays false.
        const int room = std::min(place.right(), report_.viewport()->width()) - place.left();
        const bool cut = !text.isEmpty() && report_.fontMetrics().horizontalAdvance(text) > room;
        if (cut || !reason.isEmpty())
            QToolTip::showText(help->globalPos(), tipText(text, reason, cut), report_.viewport(), place);
        else
            QToolTip::hideText();
        return true;
    }

private:
    QListWidget& report_;
};

} // namespace

// A line that fits is not repeated: its tip is the reason alone.
QString tipText(const QString& line, const QString& reason, bool cut)
{
    if (reason.isEmpty())
        return line;
    return cut ? line + QLatin1Char('\n') + reason : reason;
}

void copySelection(const QListWidget& report)
{
    QList<QListWidgetItem*> items = report.selectedItems();
    // Returning here leaves the clipboard's present content alone.
    if (items.isEmpty())
        return;
    // selectedItems promises no order, so the rows decide it.
    std::sort(items.begin(), items.end(),
              [&](const QListWidgetItem* a, const QListWidgetItem* b) { return report.row(a) < report.row(b); });
    QStringList lines;
    for (const QListWidgetItem* item : items)
        lines << item->text();
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// Meant to be called once for a report, as each call adds another pair of actions and another
// filter.
void makeReadable(QListWidget& report)
{
    report.setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* copy = platform::named(new QAction(QStringLiteral("&Kopírovať"), &report), "ReportCopyAction");
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut works only while the report has the focus, so Ctrl+C in an edit still copies
    // from that edit.
    copy->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QAction::triggered, &report, [&report] { copySelection(report); });
    auto* all = platform::named(new QAction(QStringLiteral("Vybrať &všetko"), &report), "ReportSelectAllAction");
    all->setShortcut(QKeySequence::SelectAll);
    all->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(all, &QAction::triggered, &report, &QListWidget::selectAll);
    report.addAction(copy);
    report.addAction(all);
    report.setContextMenuPolicy(Qt::ActionsContextMenu);
    new WholeLineTip(report);
}

} // namespace reportbox
