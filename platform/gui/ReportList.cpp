/*
 * Implements a Qt table view whose rows and columns live in a private table model held as plain
 * vectors. ReportList's editing methods change those vectors, and for changes the view shows they
 * bracket the change with the model's begin/end calls or send dataChanged, so that the view
 * redraws. Column widths live in the horizontal header, not in the model. Selection lives in the
 * view's selection model, keyed by row position, so methods that move rows read it before the move
 * and apply it again after. User actions reach the owner through the on… callbacks: check toggles
 * come through the model's checkChanged, heading clicks come through OnColumnClick, and double
 * clicks and selection changes come from view signals.
 */
#include "platform/gui/ReportList.h"
#include "platform/gui/DC.h"
#include "platform/gui/QtText.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>
#include <iterator>
#include <numeric>

namespace zem::gui {

// The table behind ReportList. A row's texts may be shorter than the column count, for example
// when a column was inserted past the row's texts, so every read bounds-checks and treats a
// missing text as empty.
class ReportListModel : public QAbstractTableModel {
public:
    struct Column {
        QString heading;
        ReportList::Align align = ReportList::Align::Left;
    };
    struct Row {
        std::vector<QString> texts;
        // An opaque datum of the caller. It is never shown; FindItemData compares it and
        // GetItemPtr reinterprets it as a pointer.
        std::uintptr_t data = 0;
        bool checked = false;
        // kDefaultColor means the row has no colour of its own: data() then returns an empty
        // variant and the view uses its style's colour.
        COLORREF text = ReportList::kDefaultColor;
        COLORREF background = ReportList::kDefaultColor;
    };

    std::vector<Column> columns;
    std::vector<Row> rows;
    bool checkBoxes = false;
    // Clamped to 0 or more by SetCheckBoxes but not to the column count; a value past the last
    // column matches no cell, so no box shows.
    int checkColumn = 0;
    // Set by the ReportList constructor. It is called only from setData, that is, when the user
    // toggles a box in the view.
    std::function<void(int, bool)> checkChanged;

    bool ValidRow(int row) const { return row >= 0 && row < static_cast<int>(rows.size()); }
    bool ValidColumn(int column) const { return column >= 0 && column < static_cast<int>(columns.size()); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat table: no cell has children.
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(columns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || !ValidRow(index.row()) || !ValidColumn(index.column()))
            return {};
        const Row& row = rows[static_cast<std::size_t>(index.row())];
        const auto column = static_cast<std::size_t>(index.column());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            // The tooltip repeats the text, so a cell elided at its right end can still be read in
            // full.
            return column < row.texts.size() ? row.texts[column] : QString();
        case Qt::TextAlignmentRole: {
            const Qt::Alignment vertical = Qt::AlignVCenter;
            switch (columns[column].align) {
            case ReportList::Align::Center: return QVariant::fromValue(Qt::AlignHCenter | vertical);
            case ReportList::Align::Right: return QVariant::fromValue(Qt::AlignRight | vertical);
            default: return QVariant::fromValue(Qt::AlignLeft | vertical);
            }
        }
        case Qt::CheckStateRole:
            if (checkBoxes && index.column() == checkColumn)
                return row.checked ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::ForegroundRole:
            if (row.text != ReportList::kDefaultColor)
                return QBrush(ToQColor(row.text));
            return {};
        case Qt::BackgroundRole:
            if (row.background != ReportList::kDefaultColor)
                return QBrush(ToQColor(row.background));
            return {};
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Only the check state is editable; with edit triggers off in the constructor, texts never
        // change through the view.
        if (role != Qt::CheckStateRole || !checkBoxes || !index.isValid() || !ValidRow(index.row()))
            return false;
        // Only Qt::Checked counts as checked; a partially checked value is stored as unchecked.
        const bool checked = value.toInt() == Qt::Checked;
        rows[static_cast<std::size_t>(index.row())].checked = checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        // The row is already updated, so a callback that calls GetCheck sees the new value.
        if (checkChanged)
            checkChanged(index.row(), checked);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (checkBoxes && index.column() == checkColumn)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The vertical header is hidden, so only column headings are answered.
        if (orientation != Qt::Horizontal || !ValidColumn(section))
            return {};
        if (role == Qt::DisplayRole)
            return columns[static_cast<std::size_t>(section)].heading;
        if (role == Qt::TextAlignmentRole) {
            switch (columns[static_cast<std::size_t>(section)].align) {
            case ReportList::Align::Center: return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
            case ReportList::Align::Right: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            default: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
            }
        }
        return {};
    }

    // One notice covers every cell of the row. It is skipped without columns, since index(row, -1)
    // would be invalid.
    void ChangedRow(int row)
    {
        if (!columns.empty())
            emit dataChanged(index(row, 0), index(row, static_cast<int>(columns.size()) - 1));
    }
    void ChangedAll()
    {
        if (!rows.empty() && !columns.empty())
            emit dataChanged(index(0, 0), index(static_cast<int>(rows.size()) - 1, static_cast<int>(columns.size()) - 1));
    }

    using QAbstractTableModel::beginInsertColumns;
    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveColumns;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endInsertColumns;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveColumns;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;
};

// The model is created without a parent and then parented to the list, so the list deletes it.
ReportList::ReportList(QWidget* parent) : QTableView(parent), m_model(new ReportListModel)
{
    m_model->setParent(this);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    verticalHeader()->hide();

    // Captures this; the destructor clears onCheckChanged so that a late toggle calls nothing.
    m_model->checkChanged = [this](int row, bool checked) {
        if (onCheckChanged)
            onCheckChanged(row, checked);
    };
    ConnectHeader();
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (onDoubleClick && index.isValid())
            onDoubleClick(index.row());
    });
    // selectionModel() exists only after setModel, so this connection must follow it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (onSelectionChanged)
            onSelectionChanged();
    });
}

// Runs for the first header and again for any header SetHeader installs, so both behave alike. A
// minimum section size of 0 lets SetColumnWidth(column, 0) narrow a column to nothing.
void ReportList::ConnectHeader()
{
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
}

void ReportList::SetHeader(QHeaderView* header)
{
    // A null header, or the one already installed, changes nothing.
    if (!header || header == horizontalHeader())
        return;
    // Widths belong to the header: the new one takes the old one's.
    std::vector<int> widths;
    // Widths are read before the switch, because afterwards sectionSize answers from the new
    // header. Example: widths 80, 120 and 40 are read here and set on the new header below.
    for (int column = 0; column < GetColumnCount(); ++column)
        widths.push_back(GetColumnWidth(column));
    setHorizontalHeader(header);
    ConnectHeader();
    for (int column = 0; column < static_cast<int>(widths.size()); ++column)
        SetColumnWidth(column, widths[static_cast<std::size_t>(column)]);
}

void ReportList::OnColumnClick(int column)
{
    if (onColumnClick)
        onColumnClick(column);
}

ReportList::~ReportList()
{
    // Nothing may call back into a half-destroyed owner.
    onSelectionChanged = nullptr;
    onDoubleClick = nullptr;
    onColumnClick = nullptr;
    onCheckChanged = nullptr;
}

int ReportList::InsertColumn(int column, std::string_view heading, Align align, int width)
{
    const int count = GetColumnCount();
    // Example: with 3 columns, column -1 or 99 becomes 3, which is an append.
    if (column < 0 || column > count)
        column = count;
    m_model->beginInsertColumns({}, column, column);
    m_model->columns.insert(m_model->columns.begin() + column, {ToQ(heading), align});
    // A row whose texts end before the new position keeps them as they are; reads give an empty
    // text there.
    for (auto& row : m_model->rows) {
        if (static_cast<int>(row.texts.size()) >= column)
            row.texts.insert(row.texts.begin() + column, QString());
    }
    m_model->endInsertColumns();
    // The width is set after endInsertColumns, when the header has the section; a negative width
    // becomes 0.
    SetColumnWidth(column, width);
    return column;
}

bool ReportList::DeleteColumn(int column)
{
    if (!m_model->ValidColumn(column))
        return false;
    m_model->beginRemoveColumns({}, column, column);
    m_model->columns.erase(m_model->columns.begin() + column);
    for (auto& row : m_model->rows) {
        if (column < static_cast<int>(row.texts.size()))
            row.texts.erase(row.texts.begin() + column);
    }
    m_model->endRemoveColumns();
    return true;
}

int ReportList::GetColumnCount() const
{
    return static_cast<int>(m_model->columns.size());
}

std::string ReportList::GetColumnHeading(int column) const
{
    return m_model->ValidColumn(column) ? m_model->columns[static_cast<std::size_t>(column)].heading.toStdString()
                                        : std::string();
}

bool ReportList::SetColumnHeading(int column, std::string_view heading)
{
    if (!m_model->ValidColumn(column))
        return false;
    m_model->columns[static_cast<std::size_t>(column)].heading = ToQ(heading);
    emit m_model->headerDataChanged(Qt::Horizontal, column, column);
    return true;
}

void ReportList::SetColumnWidth(int column, int width)
{
    if (m_model->ValidColumn(column))
        horizontalHeader()->resizeSection(column, std::max(0, width));
}

int ReportList::GetColumnWidth(int column) const
{
    return m_model->ValidColumn(column) ? horizontalHeader()->sectionSize(column) : 0;
}

int ReportList::InsertItem(int row, std::string_view text, std::uintptr_t data)
{
    // At least one column is needed, because the text goes into texts[0].
    if (m_model->columns.empty())
        return -1;
    const int count = GetItemCount();
    if (row < 0 || row > count)
        row = count;
    ReportListModel::Row item;
    // The row is created with a text for every column, each empty except the first.
    item.texts.resize(m_model->columns.size());
    item.texts[0] = ToQ(text);
    item.data = data;
    m_model->beginInsertRows({}, row, row);
    m_model->rows.insert(m_model->rows.begin() + row, std::move(item));
    m_model->endInsertRows();
    return row;
}

int ReportList::AppendItems(const std::vector<RowTexts>& rows)
{
    if (m_model->columns.empty())
        return -1;
    const int first = GetItemCount();
    if (rows.empty())
        return first;
    const std::size_t columns = m_model->columns.size();
    // A single begin/end pair for all the rows, so the view updates once.
    m_model->beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_model->rows.reserve(m_model->rows.size() + rows.size());
    for (const RowTexts& row : rows) {
        ReportListModel::Row item;
        item.texts.resize(columns);
        // Texts past the last column are dropped; missing ones stay empty.
        for (std::size_t column = 0; column < columns && column < row.texts.size(); ++column)
            item.texts[column] = ToQ(row.texts[column]);
        item.data = row.data;
        m_model->rows.push_back(std::move(item));
    }
    m_model->endInsertRows();
    return first;
}

bool ReportList::DeleteItem(int row)
{
    if (!m_model->ValidRow(row))
        return false;
    m_model->beginRemoveRows({}, row, row);
    m_model->rows.erase(m_model->rows.begin() + row);
    m_model->endRemoveRows();
    return true;
}

int ReportList::DeleteItems(const std::vector<int>& rows)
{
    // From the last run up, so that the runs below keep their positions; a run leaves in one
    // erase, where a row at a time shifted the rows after it once per row.
    int removed = 0;
    // Walks the ascending list from its end. Example: {2, 3, 4, 7}: first the run 7..7 is erased;
    // then from 4 the loop extends through 3 and 2 (each one less than the last) and erases 2..4
    // in one call, so removed is 4.
    for (auto end = rows.rbegin(); end != rows.rend();) {
        if (!m_model->ValidRow(*end)) {
            ++end;
            continue;
        }
        auto first = end;
        while (std::next(first) != rows.rend() && *std::next(first) == *first - 1)
            ++first;
        const int top = *first;
        const int bottom = *end;
        m_model->beginRemoveRows({}, top, bottom);
        m_model->rows.erase(m_model->rows.begin() + top, m_model->rows.begin() + bottom + 1);
        m_model->endRemoveRows();
        removed += bottom - top + 1;
        end = std::next(first);
    }
    return removed;
}

void ReportList::DeleteAllItems()
{
    // A reset rather than a removal, since every row goes; the reset also drops the selection.
    m_model->beginResetModel();
    m_model->rows.clear();
    m_model->endResetModel();
}

int ReportList::GetItemCount() const
{
    return static_cast<int>(m_model->rows.size());
}

bool ReportList::SetItemText(int row, int column, std::string_view text)
{
    if (!m_model->ValidRow(row) || !m_model->ValidColumn(column))
        return false;
    auto& texts = m_model->rows[static_cast<std::size_t>(row)].texts;
    // A short row is padded up to the column, so the assignment is in range.
    if (static_cast<int>(texts.size()) <= column)
        texts.resize(static_cast<std::size_t>(column) + 1);
    texts[static_cast<std::size_t>(column)] = ToQ(text);
    const QModelIndex index = m_model->index(row, column);
    // Only the one cell is reported changed.
    emit m_model->dataChanged(index, index);
    return true;
}

std::string ReportList::GetItemText(int row, int column) const
{
    if (!m_model->ValidRow(row) || !m_model->ValidColumn(column))
        return {};
    const auto& texts = m_model->rows[static_cast<std::size_t>(row)].texts;
    return column < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(column)].toStdString()
                                                   : std::string();
}

bool ReportList::SetItemData(int row, std::uintptr_t data)
{
    if (!m_model->ValidRow(row))
        return false;
    // No notice is sent: the datum is not displayed.
    m_model->rows[static_cast<std::size_t>(row)].data = data;
    return true;
}

std::uintptr_t ReportList::GetItemData(int row) const
{
    return m_model->ValidRow(row) ? m_model->rows[static_cast<std::size_t>(row)].data : 0;
}

int ReportList::FindItemData(std::uintptr_t data) const
{
    // A linear scan; with duplicate data the lowest row wins.
    for (int row = 0; row < GetItemCount(); ++row) {
        if (m_model->rows[static_cast<std::size_t>(row)].data == data)
            return row;
    }
    return -1;
}

void ReportList::SwapItems(int a, int b)
{
    if (!m_model->ValidRow(a) || !m_model->ValidRow(b) || a == b)
        return;
    // Selection is held by position in the selection model, not in the rows, so it is read before
    // the swap and exchanged after it.
    const bool selectedA = IsSelected(a);
    const bool selectedB = IsSelected(b);
    std::swap(m_model->rows[static_cast<std::size_t>(a)], m_model->rows[static_cast<std::size_t>(b)]);
    // The rows changed places without a model move, so both are reported as changed.
    m_model->ChangedRow(a);
    m_model->ChangedRow(b);
    SetSelected(a, selectedB);
    SetSelected(b, selectedA);
}

void ReportList::SetItemColors(int row, COLORREF text, COLORREF background)
{
    if (!m_model->ValidRow(row))
        return;
    auto& item = m_model->rows[static_cast<std::size_t>(row)];
    item.text = text;
    item.background = background;
    m_model->ChangedRow(row);
}

void ReportList::SetSingleSelection(bool single)
{
    setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

bool ReportList::IsSelected(int row) const
{
    return m_model->ValidRow(row) && selectionModel()->isRowSelected(row, {});
}

void ReportList::SetSelected(int row, bool selected)
{
    if (!m_model->ValidRow(row) || m_model->columns.empty())
        return;
    const QModelIndex index = m_model->index(row, 0);
    // Rows widens the selection from column 0 to the whole row.
    const auto flags = (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                       QItemSelectionModel::Rows;
    selectionModel()->select(index, flags);
    // Only a selected row becomes current; NoUpdate moves the current index without touching the
    // selection.
    if (selected)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void ReportList::SelectAllRows()
{
    if (GetItemCount() == 0 || m_model->columns.empty())
        return;
    // One range over every cell, so the selection changes in a single call.
    QItemSelection all(m_model->index(0, 0), m_model->index(GetItemCount() - 1, GetColumnCount() - 1));
    selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ReportList::ClearSelectedRows()
{
    selectionModel()->clearSelection();
}

int ReportList::GetSelectedCount() const
{
    // Builds the full list of selected rows, scanning every row.
    return static_cast<int>(GetSelectedRows().size());
}

std::vector<int> ReportList::GetSelectedRows() const
{
    std::vector<int> rows;
    // The scan runs in row order, which makes the result ascending.
    for (int row = 0; row < GetItemCount(); ++row) {
        if (selectionModel()->isRowSelected(row, {}))
            rows.push_back(row);
    }
    return rows;
}

int ReportList::GetFirstSelected() const
{
    for (int row = 0; row < GetItemCount(); ++row) {
        if (selectionModel()->isRowSelected(row, {}))
            return row;
    }
    return -1;
}

void ReportList::EnsureVisible(int row)
{
    if (m_model->ValidRow(row) && !m_model->columns.empty())
        scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
}

void ReportList::SetCheckBoxes(bool on, int column)
{
    m_model->checkBoxes = on;
    // A negative column is clamped to 0. The whole table is reported changed so that the check
    // cells repaint.
    m_model->checkColumn = std::max(0, column);
    m_model->ChangedAll();
}

bool ReportList::HasCheckBoxes() const
{
    return m_model->checkBoxes;
}

bool ReportList::GetCheck(int row) const
{
    return m_model->ValidRow(row) && m_model->rows[static_cast<std::size_t>(row)].checked;
}

void ReportList::SetCheck(int row, bool checked)
{
    if (!m_model->ValidRow(row))
        return;
    // Writes the row directly instead of going through setData, so checkChanged and onCheckChanged
    // are not called.
    m_model->rows[static_cast<std::size_t>(row)].checked = checked;
    m_model->ChangedRow(row);
}

void ReportList::SortItems(const std::function<int(int a, int b)>& compare)
{
    const int count = GetItemCount();
    if (count < 2 || !compare)
        return;
    // order[i] ends as the old position of the row that moves to position i. Example: rows B, A,
    // C, compared by text, give order {1, 0, 2}.
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });

    // The selection is captured by old position, because the reset below clears it.
    std::vector<bool> selected(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        selected[static_cast<std::size_t>(row)] = IsSelected(row);

    std::vector<ReportListModel::Row> sorted;
    sorted.reserve(static_cast<std::size_t>(count));
    // The rows are moved out of the old vector, which is replaced next.
    for (int from : order)
        sorted.push_back(std::move(m_model->rows[static_cast<std::size_t>(from)]));

    // A reset, since any row may move; the view rebuilds and the selection is emptied.
    m_model->beginResetModel();
    m_model->rows = std::move(sorted);
    m_model->endResetModel();
    // New row i is selected if its old position order[i] was. Example: old row 1 was selected and
    // order is {1, 0, 2}, so row 0 is selected.
    for (int row = 0; row < count; ++row) {
        if (selected[static_cast<std::size_t>(order[static_cast<std::size_t>(row)])])
            SetSelected(row, true);
    }
}

void ReportList::SetRowHeight(int height)
{
    // A height of 0 or less leaves the style's height.
    if (height > 0) {
        // Fixed mode keeps rows at the default size instead of resizing them to their content. The
        // minimum is lowered so that a height below the style's minimum still applies.
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setDefaultSectionSize(height);
        verticalHeader()->setMinimumSectionSize(std::min(height, verticalHeader()->minimumSectionSize()));
    }
}

}  // namespace zem::gui
