/*
 * Builds the listing as a plain widget holding a count label above a table, filled once from the
 * rows passed in. The cells copy what they show, so the rows need not outlive the call. The caller
 * owns the window, and through Qt's parent links the window owns everything in it; showing it is
 * left to the caller.
 */
#include "listing_window.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorlan {

namespace {

QTableWidgetItem* Cell(const QString& text, bool bold)
{
    auto* item = new QTableWidgetItem(text);
    // Leaving out the editable flag keeps the cell read-only by itself, besides the table's own
    // edit triggers.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (bold) {
        // The item hands out a copy of its font, so the bold one has to be set back.
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

} // namespace

std::unique_ptr<QWidget> MakeListingWindow(const std::vector<ListedRow>& rows)
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Harnwick"));
    // Right to left, column 0 stands at the right edge.
    window->setLayoutDirection(Qt::RightToLeft);
    window->resize(900, 420);

    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(
        new QLabel(QStringLiteral("شرکت‌هاي تعريف‌شده (%1)").arg(rows.size()), window.get()));

    const QStringList headers = {
        QStringLiteral("شماره"),           QStringLiteral("نام شرکت"),   QStringLiteral("نام سرور"),
        QStringLiteral("نام پايگاه داده"), QStringLiteral("نام کاربري"), QStringLiteral("پيش‌فرض"),
    };
    auto* table = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(headers.size()), window.get());
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ListedRow& row = rows[r];
        const QString mark = row.IsDefault ? QStringLiteral("\u2714") : QString();
        // The order must match the headers above, as both are indexed by the same column number.
        const QString cells[] = {row.Id, row.CompanyName, row.ServerName, row.DatabaseName, row.UserName, mark};
        for (int c = 0; c < static_cast<int>(headers.size()); ++c)
            table->setItem(r, c, Cell(cells[c], row.IsDefault));
    }
    table->resizeColumnsToContents();
    // Column 1, the company name, takes the width the others leave; they keep the content widths
    // just measured.
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(table);
    return window;
}

} // namespace quorlan
